/*
 * Holds the fixed texts that the login dialog, the main window and the operations show or log, as
 * compile-time constants. Translated texts are LocalText values built from three strings in the
 * order English, Portuguese, Spanish and picked by calling them with the language code; the rest
 * are plain string_views. Several are printf-style formats whose %s, %d, %u and %lu the caller
 * must fill with matching arguments, as WriteOperation does through Format. The main window's
 * action buttons get their control ids here, and the caption and hint tables tie each text to
 * those ids.
 */
#pragma once

#include <array>
#include <string_view>

#include "OxtVersion.h"
#include "platform/LocalText.h"

// The texts of the login dialog and the main window in English, Portuguese and Spanish, declared once
// and chosen at the point of use by the language code. Texts without translations are English only.
namespace oxt::texts {

// The program's name; kBoxTitle holds the same string on its own, so the two can change
// separately.
inline constexpr std::string_view kProgramName = "OXT Manager";
// Built by string-literal concatenation, so OXT_VERSION must expand to a plain string literal; a
// version "1.2" gives "V1.2".
inline constexpr std::string_view kVersion = "V" OXT_VERSION;
// Takes two strings joined by two spaces: "A" and "V1" give "A  V1".
inline constexpr std::string_view kWindowTitleFormat = "%s  %s";
inline constexpr std::string_view kBoxTitle = "OXT Manager";
// Title of the box that shows SystemCheck's error text when the system is refused.
inline constexpr std::string_view kErrorTitle = "Error";

// ---- Start-up ----

inline constexpr std::string_view kOldSystem =
    "this application will only run on Windows95 or WinNT 4.0 or greater";
// The text SystemCheck::For puts in its error field for any kernel type other than "linux";
// kOldSystem is a separate start-up text.
inline constexpr std::string_view kSystemNotSupported = "there is an Error,the system is not supported";

// ---- Login dialog ----

// The language list's entries (English, Portuguese, Spanish) as each dialog language names them.
struct LanguageNames {
    // Each field is how one language is named in the dialog's current language, so one row fills
    // the whole language list in that language.
    std::string_view english;
    std::string_view portuguese;
    std::string_view spanish;
};
// One row per dialog language, in the same English, Portuguese, Spanish order as LocalText's
// arguments, so a row must be picked with the same language code the LocalText texts use.
inline constexpr std::array<LanguageNames, 3> kLanguageNames = {{
    {"English", "Portuguese", "Spanish"},
    {"Inglês", "Português", "Espanhol"},
    {"Inglés", "Portugués ", "Español"},
}};

// Title and field captions of the login dialog, one LocalText per control.
inline constexpr LocalText kLoginTitle{"Login", "Iniciar", "Iniciar sesión"};
inline constexpr LocalText kPortCaption{"COM Port:", "Porta COM:", "Puerto COM:"};
inline constexpr LocalText kBaudCaption{"Baud Rate(bps):", "Taxa(bps):", "Velocidad de transmisión(bps):"};
inline constexpr LocalText kPasswordCaption{"Software Password:", "Senha:", "Clave:"};
inline constexpr LocalText kLanguageCaption{"Language:", "Idioma:", "Idioma:"};
// The same in all three languages, but kept a LocalText so every caption is picked the same way.
inline constexpr LocalText kOkCaption{"OK", "OK", "OK"};
inline constexpr LocalText kCancelCaption{"Cancel", "Cancelar", "Cancelar"};

// Shown when no COM port is chosen; the next two cover a missing baud rate and an empty password.
inline constexpr LocalText kSelectPort{"Please you must select a COM Port.",
                                       "Por favor, selecione a porta COM.",
                                       "Por favor seleccione el puerto COM."};
inline constexpr LocalText kSelectBaud{"Please you must select a Baut Rate.",
                                       "Por favor, selecione a taxa de transmissão.",
                                       "Por favor seleccione la velocidad de transmisión."};
inline constexpr LocalText kInputPassword{"Please input the Software Password.", "Por favor, insira a senha.",
                                          "Por favor introduzca la contraseña."};
// Gives the login password rule of 4 to 12 characters; the Admin Password asked before a write has
// its own limit, kAdminPasswordMaxLength.
inline constexpr LocalText kPasswordLength{
    "Error: The Software Password must be between 4 and 12 characters!",
    "Erro: A senha deve ter entre 4 e 12 caracteres!",
    "Error: La contraseña debe tener entre 4 y 12 caracteres!"};
// One %s, the port's name: a port "ttyS0" gives "Error: Can`t open Port:  ttyS0 !" in English.
inline constexpr LocalText kLoginCantOpenPort{"Error: Can`t open Port:  %s !",
                                              "Erro: Impossível abrir porta :  %s !",
                                              "Error: No se puede abrir puerto :  %s !"};
// This text and the three after it report how the login exchange with the terminal failed: a
// refused password, no answer in time, a receive buffer that could not be swapped, and a full
// receive buffer.
inline constexpr LocalText kLoginPasswordInvalid{"ERROR:Software Password invalid!", "Erro: Senha inválida!",
                                                 "Error: Contraseña no válida!"};
inline constexpr LocalText kLoginTimeout{"Error: Timeout, check the COM Port!",
                                         "Erro: Tempo limite ultrapassado, verifique a porta COM!",
                                         "Error: Tiempo de espera excedido, comprobar el puerto COM!"};
inline constexpr LocalText kLoginSwapFailed{"Error:Unable to swap receive buffer!",
                                            "Erro: Impossível receber dados da memória!",
                                            "Error: No se puede recibir datos de la memoria!"};
inline constexpr LocalText kLoginOverflow{"Error: Receive buffer overflow!",
                                          "Erro: Capacidade da memória excedida!",
                                          "Error: La capacidad de memoria se ha superado!"};
// English only, unlike the login errors above.
inline constexpr std::string_view kNoData = "No data!";

// ---- Main window: action buttons (control id, caption) ----

inline constexpr int kTransmitButton = 1022;
// Each id names one action button in both tables below, which find their button through these
// values.
inline constexpr int kReceiveButton = 1023;
inline constexpr int kOpenButton = 1024;
inline constexpr int kSaveButton = 1020;
inline constexpr int kExitButton = 1021;

// Pairs a button's control id with its three-language caption.
struct ActionCaption {
    int controlId;
    LocalText caption;
};
// One entry per action button, in the order Transmit, Receive, Open, Save, Exit; kActionHints
// lists the same five ids in the same order.
inline constexpr std::array<ActionCaption, 5> kActionCaptions = {{
    {kTransmitButton, {"Transmit", "Enviar", "Enviar"}},
    {kReceiveButton, {"Receive", "Receber", "Recibir"}},
    {kOpenButton, {"Open", "Abrir", "Abrir"}},
    {kSaveButton, {"Save", "Salvar", "Guardar"}},
    {kExitButton, {"Exit", "Sair", "Salir"}},
}};

// Ours: what each action button does, shown as its tooltip together with its key (Transmit's takes
// two modifiers, so that no slip of a key writes the terminal).
struct ActionHint {
    // Ties a control id to its shortcut key and its tooltip text.
    int controlId;
    std::string_view key;  // in QKeySequence's portable form
    LocalText tip;
};
// Receive takes the bare F5 key, while Open, Save and Exit take Ctrl with one letter; no two
// entries share a key.
inline constexpr std::array<ActionHint, 5> kActionHints = {{
    {kTransmitButton,
     "Ctrl+Shift+T",
     {"Write the settings of every page to the terminal",
      "Gravar as configurações de todas as páginas no terminal",
      "Escribir los ajustes de todas las páginas en el terminal"}},
    {kReceiveButton,
     "F5",
     {"Read the terminal's settings into the pages", "Ler as configurações do terminal para as páginas",
      "Leer los ajustes del terminal en las páginas"}},
    {kOpenButton,
     "Ctrl+O",
     {"Load the settings from a config file", "Carregar as configurações de um arquivo",
      "Cargar los ajustes desde un archivo"}},
    {kSaveButton,
     "Ctrl+S",
     {"Store the settings of the pages in a config file", "Salvar as configurações das páginas em um arquivo",
      "Guardar los ajustes de las páginas en un archivo"}},
    {kExitButton, "Ctrl+Q", {"Leave the program", "Sair do programa", "Salir del programa"}},
}};

// Ours: asked before Exit, closing, Open or Receive would throw away edits that no Save or Transmit took.
inline constexpr LocalText kDiscardEditsQuestion{
    "The pages hold changes that have been neither saved nor transmitted. Discard them?",
    "As páginas têm alterações que não foram salvas nem enviadas. Descartar as alterações?",
    "Las páginas tienen cambios que no se han guardado ni enviado. ¿Descartar los cambios?"};
// Button captions for the two answers to kDiscardEditsQuestion: one accepts losing the edits, the
// other keeps them.
inline constexpr LocalText kDiscardEditsYes{"Discard", "Descartar", "Descartar"};
inline constexpr LocalText kDiscardEditsNo{"Keep", "Manter", "Conservar"};

// ---- Main window: About box ----

inline constexpr std::string_view kAboutMenuItem = "About(&A)...";
// The About box's title and label are the same English text; the build prefix comes before the
// build stamp the box shows.
inline constexpr std::string_view kAboutTitle = "OXT Programming";
inline constexpr std::string_view kAboutLabel = "OXT Programming";
inline constexpr std::string_view kAboutBuildPrefix = "Build On: ";
// Ours: where the pause between an answer and the next command is set.
inline constexpr LocalText kAboutCommandGap{
    "Command gap: %d ms (setting \"commandGap\", 0 to 1000 ms)",
    "Intervalo entre comandos: %d ms (configuração \"commandGap\", 0 a 1000 ms)",
    "Intervalo entre comandos: %d ms (configuración \"commandGap\", 0 a 1000 ms)"};

// ---- Main window: operations ----

inline constexpr std::string_view kReceiveCantOpenPort = "can`t open port : %s !";
// TransmitOperation::Start passes this to OpenPortOrEnd; kReceiveCantOpenPort is the Receive
// counterpart. Both take the port name for %s and are English only.
inline constexpr std::string_view kTransmitCantOpenPort = "can`t open port :  %s !";
inline constexpr LocalText kReadingParameters{"Reading OXT Manager parameter ...",
                                              "Lendo configurações OXT900 Manager ...",
                                              "Leyendo de los parámetros OXT900 Manager ..."};
// Translated, while the temp-file texts after it are English only.
inline constexpr LocalText kFailDeleteTempFile{"Fail to delete temp file!",
                                               "Falha ao apagar arquivos temporários!",
                                               "Erro al eliminar los archivos temporales!"};
inline constexpr LocalText kPleaseWait{"Please wait!", "Por favor, aguarde!", "Por favor espere!"};
// The short status line TransmitOperation shows when the parameter file cannot be deleted; the
// recorded text carries the path and the system error instead.
inline constexpr std::string_view kCantDeleteTempScript =
    "Unable to delete temp script file, operation terminated!";
// Prompt of the password box that StartWrite opens when the link holds no software password; it is
// also the outcome text when the operator gives none.
inline constexpr std::string_view kAdminPasswordPrompt = "Please input the Admin Password:";
// Longest entry that prompt accepts, passed to AskPassword as its limit.
inline constexpr int kAdminPasswordMaxLength = 8;
// Error box StartWrite's check shows when the password box is confirmed empty.
inline constexpr std::string_view kMustInputPassword = "You must input the passw!";
// Recorded, shown and used as the outcome when the parameter file has no key in either section.
inline constexpr std::string_view kNoDataToDownload = "No data to be downloaded!";
// Status line set as the write task is submitted; the per-stage texts below replace it as progress
// arrives.
inline constexpr LocalText kWritingParameters{"Writing parameter ...", "Escrevendo configurações ...",
                                              "Escribiendo de los parámetros ..."};
inline constexpr std::string_view kScriptCantDelete = "Script file already existes and cann't be deleted!";
// %s is the script file's path.
inline constexpr std::string_view kExportedScript = "Successfully exported to script file [%s]!";
// A script file that could not be created where none was before (the folder refuses new files).
inline constexpr LocalText kScriptNotSaved{"Unable to save script file [%s]: %s!",
                                           "Não foi possível salvar o arquivo de configurações [%s]: %s!",
                                           "No se pudo guardar el archivo de configuración [%s]: %s!"};
inline constexpr std::string_view kOvertime = "Error:Overtime!";
// The port vanished while a task waited on the terminal (unplugged, hung up); %s is the port.
inline constexpr LocalText kPortLost{
    "Error: The serial port %s is gone: the terminal hung up or was unplugged!",
    "Erro: A porta serial %s foi perdida: o terminal desligou ou foi desconectado!",
    "Error: Se perdió el puerto serie %s: el terminal colgó o fue desconectado!"};
// The operation was told to stop (a signal to the program, the desktop ending the session).
inline constexpr LocalText kInterrupted{"Interrupted: the operation was stopped and the port released.",
                                        "Interrompido: a operação foi parada e a porta liberada.",
                                        "Interrumpido: la operación se detuvo y el puerto quedó libre."};
// Shown and recorded as Outcome::Interrupted when a write reaches its Interrupted stage; unlike
// kInterrupted, it says the closing commands were still sent.
inline constexpr LocalText kWriteInterrupted{
    "Interrupted: no further item was written; the terminal was told to end writing, quit write mode "
    "and store.",
    "Interrompido: nenhum outro item foi escrito; o terminal recebeu o fim da escrita, a saída do modo de "
    "escrita e a gravação.",
    "Interrumpido: no se escribió ningún otro elemento; se indicó al terminal el fin de la escritura, la "
    "salida del modo de escritura y el guardado."};

// AT log notes of the operations.
inline constexpr std::string_view kLogActivatedReading = "comm activated for reading";
// Transmit logs the writing note either at once or after its backup read, which logs the reading
// note first.
inline constexpr std::string_view kLogActivatedWriting = "comm activated for writing";
// Ends in two newlines, leaving a blank line before the next log entry.
inline constexpr std::string_view kLogClosedAfterReading = "comm closed after reading\n\n";

// Debug traces of the workers' shutdown.
inline constexpr std::string_view kCommThreadStopped =
    "Success - COMM Thread (m_pCommThread) successfully stopped.!!!\n";
// Each trace ends in a newline and names the worker threads by member name as plain text.
inline constexpr std::string_view kCommThreadNotStopped =
    "Error - Problem while killing COMM thread (m_pCommThread) !!!\n";
inline constexpr std::string_view kFifoThreadStopped =
    "Success - COMM Thread (m_pFIFOThread) successfully stopped.!!!\n";
inline constexpr std::string_view kFifoThreadNotStopped =
    "Error - Problem while killing COMM thread (m_pFIFOThread) !!!\n";

inline constexpr std::string_view kAbnormalData = "OnStartSendAtcommandNotify gain abnormal data";
// Its own box title, separate from kBoxTitle, for the English-only abnormal-data text above.
inline constexpr std::string_view kAbnormalDataTitle = "Tamvorel Manager";

// ---- Read notifications ----

inline constexpr LocalText kReadingParameter{"Reading parameter %d ...", "Lendo parâmetro %d ...",
                                             "Lectura de los parámetros %d ..."};
// %d is the number of the parameter or AT command being read.
inline constexpr LocalText kReadingAtCommand{"Reading AT command %d ...", "Lendo comando AT %d ...",
                                             "Lectura de comandos AT %d ..."};
// Fallback for a read stage with no text of its own: the two message arguments, each as %d.
inline constexpr std::string_view kUnknownReadStage = "wParam = %d, lParam = %d";
// %s names what failed to read.
inline constexpr LocalText kFailToRead{"Error:Fail to read %s!", "Erro:Falha ao lido %s!",
                                       "Error:Error al leer %s!"};
inline constexpr std::string_view kAtCommandId = "AtcmdId = %u";
// %u and %lu need an unsigned int and an unsigned long as arguments.
inline constexpr std::string_view kUnknownReadError = "unknown ErrNotify WM_READ_PARA_ERR_NOTIFY [%u, %lu]";
inline constexpr LocalText kReadSuccess{"Read parameter success!", "Lido com sucesso!", "Leer con éxito!"};
// Ours: a value read that could not travel back unchanged.
inline constexpr LocalText kReadValueUnsendable{
    "Error: The value of %s read from the terminal cannot be sent back to it; the pages were not reloaded!",
    "Erro: O valor de %s lido do terminal não pode ser enviado de volta a ele; as páginas não foram "
    "recarregadas!",
    "Error: El valor de %s leído del terminal no se puede enviar de vuelta; las páginas no se recargaron!"};

// ---- Write notifications ----

inline constexpr LocalText kClearingParameters{"Clearing parameter ...", "Apagando configurações ...",
                                               "Eliminación de los parámetros ..."};
// %d is the item number from the progress message; OnProgress also shows it on the progress bar,
// where AT commands are offset by the parameter count.
inline constexpr LocalText kSendingParameter{"Sending parameter %d ...", "Enviando parâmetro %d ...",
                                             "El envío de los parámetros %d ..."};
inline constexpr LocalText kSendingAtCommand{"Sending AT command %d ...", "Enviando comando AT %d ...",
                                             "El envío de comandos AT %d ..."};
// Status during the save stage; kSaveSuccess follows when that stage succeeds.
inline constexpr LocalText kSavingParameters{"Saving parameter setting ...", "Gravando configurações ...",
                                             "Guardando de los parámetros ..."};

// The WriteAccess stage's error: the terminal refused the write password, and that ends the task.
inline constexpr LocalText kWritePasswordInvalid{"Error: Password invalid!", "Erro: Senha inválida!",
                                                 "Error: La contraseña no es válido!"};
// Each failure text here belongs to one write stage in WriteOperation::OnError: clearing, saving,
// quitting write mode (kFailToWrite) and storing AT commands (kFailToSaveAtCommand).
inline constexpr LocalText kFailToClear{"Fail to clear parameter!", "Falha ao apagar configurações!",
                                        "Error al eliminar los parámetros!"};
// %d is the item's position and %s the description of the refused AT command.
inline constexpr LocalText kFailToWriteAtCommand{"Error: Fail to write AT command [%d].Error %s!",
                                                 "Erro: Falha ao escrever comando AT [%d].Erro %s!",
                                                 "Error: Error al escribir el comando AT [%d].Error %s!"};
inline constexpr LocalText kFailToSave{"Fail to save parameter!", "Falha ao salvar configurações!",
                                       "Error al guardar los parámetros!"};
inline constexpr LocalText kFailToWrite{"Fail to write parameter!", "Falha ao escrever configurações!",
                                        "Error al escribir los parámetros!"};
inline constexpr LocalText kFailToSaveAtCommand{"Fail to save AT command!", "Falha ao salvar comando AT!",
                                                "Error al guardar el comando AT!"};

// This text and the four after it replace kFailToWriteParameter for particular parameter keys in
// RefusedParameterText; the three PIN texts also bring up the security-code page.
inline constexpr LocalText kGeneralPasswordInvalid{"Error: General Password invalid!",
                                                   "Erro: Senha geral inválida!",
                                                   "Error: La general contraseña no es válido!"};
inline constexpr LocalText kTxLevelRange{"Error: The TX level must be between 00 and 15!",
                                         "Erro: O nível de volume de transmissão deve ser entre 00 e 15!",
                                         "Error: El volumen de transmisión debe ser entre 00 y 15!"};
inline constexpr LocalText kPinChangeFailed{
    "Error: Fail to change PIN Code, check if Old PIN Code is correct!",
    "Erro: Falha na alteração do código PIN, verifique se o PIN atual está correto!",
    "Error: No se pudo cambiar el PIN, comprobar si el código PIN actual es correcto!"};
inline constexpr LocalText kPinLockFailed{
    "Error: Fail to Auto-lock PIN Code, check if PIN Code is correct!",
    "Erro: Falha ao ativar a solicitação do código PIN na iniciação, verifique se o código PIN está correto!",
    "Error: Error al habilitar la petición del código PIN en la iniciación, comprobar si el código PIN es "
    "correcto!"};
inline constexpr LocalText kPinInvalid{"Error: PIN Code invalid!", "Erro:Código PIN inválido!",
                                       "Error:El código PIN no es válido!"};
// The generic refusal: %d is the item's position in the write, %s the parameter's catalogue name.
inline constexpr LocalText kFailToWriteParameter{"Error: Fail to write parameter [%d].Error %s!",
                                                 "Erro: Falha ao escrever parâmetro [%d].Erro %s!",
                                                 "Error: Error al escribir el parámetro [%d].Error %s!"};

// Success texts for the stages; only kSaveAtSuccess, shown after the AT commands were stored, also
// ends the write as done.
inline constexpr LocalText kSaveSuccess{"Save parameter success!", "Gravado com sucesso!",
                                        "Guardado con éxito!"};
inline constexpr LocalText kWriteSuccess{"Write parameter success!", "Escrito com sucesso! ",
                                         "Escrito con éxito!"};
inline constexpr LocalText kSaveAtSuccess{"Save AT command success!", "Gravado comando AT sucesso!",
                                          "Guardado comando AT éxito!"};

// ---- Password notifications (English only) ----

inline constexpr std::string_view kPasswordInvalid = "Password invalid!";
// English only, with no LocalText, like the others in this group.
inline constexpr std::string_view kErrorModifyingPassword = "Error on modifying user password!";
inline constexpr std::string_view kErrorQuittingWriteMode = "Error on quitting write mode!";
inline constexpr std::string_view kPasswordChanged = "Successfully changed password!";

// ---- Script file dialogs ----

struct FileFilter {
    // A file-dialog filter: the shown description and its glob pattern.
    std::string_view description;
    std::string_view pattern;
};
// Config files first, then any file; the first pattern matches kScriptExtension.
inline constexpr std::array<FileFilter, 2> kScriptFilters = {
    {{"config file (*.txt)", "*.txt"}, {"all files (*.*)", "*.*"}}};
inline constexpr std::string_view kScriptExtension = "txt";
// Default name offered by the dialog, with the same txt extension.
inline constexpr std::string_view kScriptDefaultName = "config.txt";
// Titles of the open and save dialogs; kOwnFileRefused below takes the chosen file's name for %s.
inline constexpr LocalText kOpenScriptTitle{
    "Open config file:", "Abrir arquivo de configurações:", "Abrir la configuración del archivo:"};
inline constexpr LocalText kSaveScriptTitle{
    "Save config file:", "Salvar arquivo de configurações:", "Guardar la configuración del archivo:"};
// Open or Save given the program's own parameter file or AT log; %s is the file's name.
inline constexpr LocalText kOwnFileRefused{
    "The file [%s] is the program's own parameter file or AT log, not a config file: choose another file!",
    "O arquivo [%s] é o arquivo de parâmetros ou o registro AT do próprio programa, não um arquivo de "
    "configurações: escolha outro arquivo!",
    "El archivo [%s] es el archivo de parámetros o el registro AT del propio programa, no un archivo de "
    "configuración: elija otro archivo!"};

}  // namespace oxt::texts
