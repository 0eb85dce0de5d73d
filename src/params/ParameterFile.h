#pragma once

#include <string>
#include <string_view>

#include "params/ValueStore.h"
#include "platform/LocalText.h"
#include "platform/ProfileDocument.h"

namespace oxt {

// The two sections of the parameter file (and of the operator's script files, which share its form).
inline constexpr std::string_view kParaSection = "PARA";
inline constexpr std::string_view kAtSection = "ATCMD";

// The zone the export gives the clock formatter.
inline constexpr std::string_view kExportClockZone = "-03";

// The program's working parameter file could not be written: %s the file, %s the system's reason.
inline constexpr LocalText kParameterFileNotWritten{
    "Error: The parameter file %s could not be written: %s!",
    "Erro: Não foi possível gravar o arquivo de parâmetros %s: %s!",
    "Error: No se pudo escribir el archivo de parámetros %s: %s!"};

// The same file could not be read back: %s the file, %s the system's reason.
inline constexpr LocalText kParameterFileNotRead{"Error: The parameter file %s could not be read: %s!",
                                                 "Erro: Não foi possível ler o arquivo de parâmetros %s: %s!",
                                                 "Error: No se pudo leer el archivo de parámetros %s: %s!"};

// A script file the operator chose could not be read: %s the file, %s the system's reason.
inline constexpr LocalText kScriptNotOpened{"Unable to open script file [%s]: %s!",
                                            "Não foi possível abrir o arquivo de configurações [%s]: %s!",
                                            "No se pudo abrir el archivo de configuración [%s]: %s!"};
// One far larger than any setting: %s the file, %d KiB, %d lines.
inline constexpr LocalText kScriptTooLarge{
    "Script file [%s] refused: it has more than %d KiB or %d lines, far more than a whole setting!",
    "Arquivo de configurações [%s] recusado: tem mais de %d KiB ou %d linhas, muito mais que uma "
    "configuração inteira!",
    "Archivo de configuración [%s] rechazado: tiene más de %d KiB o %d líneas, mucho más que una "
    "configuración entera!"};
// One holding a value the terminal could not take back: %s the file, %s the entry.
inline constexpr LocalText kScriptValueUnsendable{
    "Script file [%s] refused: the value of %s cannot be sent to the terminal!",
    "Arquivo de configurações [%s] recusado: o valor de %s não pode ser enviado ao terminal!",
    "Archivo de configuración [%s] rechazado: el valor de %s no se puede enviar al terminal!"};

// Every value goes into the file between double quotes, so blanks around it survive the reader.
std::string QuotedValue(std::string_view value);

// What follows the port's prefix in the name of its working parameter file.
inline constexpr std::string_view kParameterFileSuffix = "ParaFile.txt";

// The working parameter file of a port: <program folder>/<prefix>ParaFile.txt, the prefix being the
// port name made safe for a file name.
std::string ParameterFilePath(std::string_view programFolder, std::string_view portPrefix);

// The text after the last folder separator of a path.
std::string FileNamePart(std::string_view path);

// What an export or import tells the operator.
struct FileReport {
    bool ok = false;
    std::string status;        // the status line, when a report was asked for
    bool errorBox = false;     // the status text is also shown as a message box with the error icon
    int systemError = 0;       // errno of a file that could not be written or read, else 0
    std::string refusedEntry;  // the key whose value could not be sent safely (the import refused the file)
};

// Writes the value store into the document in the order the terminal is to receive it. A value the
// setting carried (ValueStore::carried) goes out as it came while its page still holds what it made
// of it; an empty single value it carried goes out empty.
void ExportParameters(const ValueStore& store, ProfileDocument& file);

// Takes every value the store holds that a Transmit sends as text as carried by the setting: a store
// filled from the terminal's answers, to be exported as the terminal answered it.
void CarryAsTheyAre(ValueStore& store);

// What an import changes besides the values the file carries.
enum class ImportScope {
    // A whole setting (a Receive, Open): the file-fed values the file does not carry go back to their
    // defaults first, so nothing of the previous setting survives into the next Transmit.
    WholeSetting,
    // A read of a few values (one page's refresh): only the ids and AT settings the file carries change,
    // and of an AT setting only the parts it fills (one forward, call waiting, the clock, the firmware
    // version); every other value keeps what it held.
    OnlyWhatWasRead,
};

// Fills the store from the document (after resetting its file-fed values to their defaults for a whole
// setting); false, changing nothing, when the document has neither parameters nor AT settings, or when a
// value that the import would take and a Transmit would send could not travel to the terminal
// unchanged: a line end, a NUL byte or a double quote in a value (which would end the command or its
// quoted value early), or a no-reply time that is not a number (it travels unquoted). The key of that
// value then goes to refusedEntry. Values a Transmit never sends with their text (passwords and PIN
// settings read for display, the signal level, the SIM binding, 16512 and 16513, the flags sent as
// "1"/"0", the dial timeout sent as a number, the firmware version) are taken as read.
bool ImportParameters(ValueStore& store, const ProfileDocument& file, std::string* refusedEntry = nullptr,
                      ImportScope scope = ImportScope::WholeSetting);

// Exports into the file at path (expected absent or empty; keys already there are rewritten in place),
// reading and writing the file once. With report set the file is the operator's script file: it is
// flushed to disk before it replaces the old one, and a success ends with the status line naming it.
FileReport ExportParameterFile(const ValueStore& store, const std::string& path, bool report);

// Imports the file at path, reading it once; a file that cannot be read (see ProfileDocument::Load)
// changes nothing and leaves its errno in systemError. With report set the result carries the success
// line, the no-data message, the refusal naming the file and the entry, or the file and the reason it
// could not be read; those refusals in the language given (the success and no-data lines are English).
FileReport ImportParameterFile(ValueStore& store, const std::string& path, bool report,
                               ImportScope scope = ImportScope::WholeSetting, int language = kEnglish);

}  // namespace oxt
