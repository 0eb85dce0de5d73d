/*
 * Holds the command line's user-facing texts as LocalText constants. Each constant gives an
 * English, a Portuguese and a Spanish wording in that order, the order in which --language numbers
 * them 1 to 3. Texts with %s or %d are templates, and each of the three wordings keeps the same
 * placeholders in the same order, so one list of values fits whichever language is chosen. The
 * groups cover a port's outcome words, interrupts, reading and writing files, comparison results,
 * faults found in a --units CSV file, and the password prompts.
 */
#pragma once

#include <string_view>

#include "platform/LocalText.h"

// The command line's own texts, in the three languages of the program.
namespace oxt::cli_texts {

// The same word in all three languages, so the output reads alike whichever language is chosen.
inline constexpr LocalText kFirmware{"firmware", "firmware", "firmware"};

// The outcome words below label a port's result on its line of output. There is one word per kind
// of end: success, refusal, silence, bad input, port, difference, file and interrupt.
inline constexpr LocalText kOutcomeOk{"ok", "ok", "ok"};
inline constexpr LocalText kOutcomeRefused{"refused", "recusado", "rechazado"};
inline constexpr LocalText kOutcomeNoAnswer{"no answer", "sem resposta", "sin respuesta"};
inline constexpr LocalText kOutcomeBadInput{"bad file or input", "arquivo ou entrada inválidos",
                                            "archivo o entrada no válidos"};
inline constexpr LocalText kOutcomePort{"port unavailable", "porta indisponível", "puerto no disponible"};
inline constexpr LocalText kOutcomeDiffers{"differs", "difere", "difiere"};
inline constexpr LocalText kOutcomeFile{"file error", "erro de arquivo", "error de archivo"};
// Chosen for a run stopped by SIGINT, SIGTERM or SIGHUP.
inline constexpr LocalText kOutcomeInterrupted{"interrupted", "interrompido", "interrumpido"};
// A second SIGINT, SIGTERM or SIGHUP while the first is being handled.
inline constexpr LocalText kInterruptedAgain{
    "oxtctl: interrupted again: ending at once; the port is released, the terminal may still be in write "
    "mode.",
    "oxtctl: interrompido de novo: termina já; a porta é liberada, o terminal pode ainda estar no modo de "
    "escrita.",
    "oxtctl: interrumpido de nuevo: termina ya; el puerto queda libre, el terminal puede seguir en modo de "
    "escritura."};
// --password-file whose first line does not end within the bound.
inline constexpr LocalText kSecretLineTooLong{
    "the first line of %s is longer than %d bytes: not a password file",
    "a primeira linha de %s tem mais de %d bytes: não é um arquivo de senha",
    "la primera línea de %s tiene más de %d bytes: no es un archivo de clave"};

// The %s names the settings file that the terminal matched.
inline constexpr LocalText kSame{"The terminal holds the settings of %s.",
                                 "O terminal contém as configurações de %s.",
                                 "El terminal contiene la configuración de %s."};
// The %d is the count of differing items and comes first; the %s names the file. Both stay in that
// order in every language.
inline constexpr LocalText kDifferences{
    "%d items differ from %s:", "%d itens diferem de %s:", "%d elementos difieren de %s:"};
// The first %s names the page and the second the parameter file. This is only a warning: the file
// as read is still given.
inline constexpr LocalText kPageRefusesReceived{
    "Warning: the page %s refuses what the terminal holds; %s is the parameter file as read.",
    "Aviso: a página %s recusa o que o terminal contém; %s é o arquivo de parâmetros como lido.",
    "Aviso: la página %s rechaza lo que contiene el terminal; %s es el archivo de parámetros tal como se "
    "leyó."};
// Three %s values in order: what was refused, the page that refused it, and the page's own words.
inline constexpr LocalText kPageRefusesFile{"%s refused by the page %s: %s", "%s recusado pela página %s: %s",
                                            "%s rechazado por la página %s: %s"};
// A page that refuses a loaded setting without a message of its own.
inline constexpr LocalText kPageRefusesSilently{"The page refuses these settings.",
                                                "A página recusa estas configurações.",
                                                "La página rechaza esta configuración."};
// The %s is the path that was looked for.
inline constexpr LocalText kFileMissing{"The file %s does not exist.", "O arquivo %s não existe.",
                                        "El archivo %s no existe."};
// A folder, a pipe, a device or a symbolic link given where a setting file is read.
inline constexpr LocalText kNotRegularFile{"%s is not a regular file.", "%s não é um arquivo comum.",
                                           "%s no es un archivo normal."};
// The first %s is the path and the second the reason the system gave.
inline constexpr LocalText kCannotWrite{"Cannot write %s: %s.", "Não foi possível gravar %s: %s.",
                                        "No se pudo escribir %s: %s."};
// The AT log's path and the system's reason; the run goes on without its log.
inline constexpr LocalText kCannotRead{"Cannot read %s: %s.", "Não foi possível ler %s: %s.",
                                       "No se pudo leer %s: %s."};
// The %s is where the backup was written.
inline constexpr LocalText kBackupSaved{"Backup saved in %s.", "Cópia de segurança salva em %s.",
                                        "Copia de seguridad guardada en %s."};
inline constexpr LocalText kSaved{"Saved %s.", "Salvo %s.", "Guardado %s."};
// transmit --units: the file, its row (the header is row 1), the column and why.
inline constexpr LocalText kUnitsCell{"%s, row %d, column %s: %s", "%s, linha %d, coluna %s: %s",
                                      "%s, fila %d, columna %s: %s"};
// For a fault of a whole row rather than of one cell, such as a wrong cell count or a missing or
// repeated port.
inline constexpr LocalText kUnitsRow{"%s, row %d: %s", "%s, linha %d: %s", "%s, fila %d: %s"};
// These three describe cells that break CSV quoting. They carry no placeholders of their own.
inline constexpr LocalText kCsvUnclosedQuote{"a quoted cell is not closed",
                                             "uma célula entre aspas não é fechada",
                                             "una celda entre comillas no se cierra"};
inline constexpr LocalText kCsvTextAfterQuote{"text after the closing quote of a cell",
                                              "texto após as aspas que fecham uma célula",
                                              "texto tras las comillas que cierran una celda"};
inline constexpr LocalText kCsvQuoteInField{"a double quote inside a cell that is not quoted",
                                            "aspas dentro de uma célula sem aspas",
                                            "comillas dentro de una celda sin comillas"};
// The header's first cell must be "port", which ties each row to one port.
inline constexpr LocalText kUnitsNoPortColumn{"the header row must begin with the column port",
                                              "a linha de cabeçalho deve começar com a coluna port",
                                              "la fila de encabezado debe empezar con la columna port"};
inline constexpr LocalText kUnitsUnknownColumn{
    "unknown column: name an item of the setting file as SECTION:KEY, e.g. PARA:3005",
    "coluna desconhecida: nomeie um item do arquivo de configuração como SEÇÃO:CHAVE, p.ex. PARA:3005",
    "columna desconocida: nombre un elemento del archivo de configuración como SECCIÓN:CLAVE, p.ej. "
    "PARA:3005"};
inline constexpr LocalText kUnitsDuplicateColumn{"the column is given twice", "a coluna aparece duas vezes",
                                                 "la columna aparece dos veces"};
// The first %d is the cells found in the row and the second the cells in the header row.
inline constexpr LocalText kUnitsCellCount{"%d cells where the header row has %d",
                                           "%d células onde o cabeçalho tem %d",
                                           "%d celdas donde el encabezado tiene %d"};
inline constexpr LocalText kUnitsNoPort{"no port given", "nenhuma porta indicada", "ningún puerto indicado"};
// The %s is the port and the %d the earlier row that already holds it, counting the header as row
// 1.
inline constexpr LocalText kUnitsDuplicatePort{
    "port %s is already in row %d", "a porta %s já está na linha %d", "el puerto %s ya está en la fila %d"};
inline constexpr LocalText kUnitsBadValue{"the value cannot be kept in a setting file",
                                          "o valor não pode ser guardado num arquivo de configuração",
                                          "el valor no se puede guardar en un archivo de configuración"};
// For a units file that has a header row but no unit rows.
inline constexpr LocalText kUnitsNone{"no unit is listed", "nenhuma unidade listada",
                                      "ninguna unidad listada"};
// The first %s is the --port name missing from the rows and the second the units file.
inline constexpr LocalText kUnitsPortsDiffer{
    "--port names %s, which is not a row of %s: give the ports of the rows or none",
    "--port indica %s, que não é uma linha de %s: indique as portas das linhas ou nenhuma",
    "--port indica %s, que no es una fila de %s: indique los puertos de las filas o ninguno"};
// Each prompt ends in ": " so typed input starts after a space. With passwd, the new password is
// asked twice, first with this prompt and then with the next.
inline constexpr LocalText kNewPasswordPrompt{"New software password: ", "Nova senha: ", "Nueva clave: "};
inline constexpr LocalText kNewPasswordAgain{
    "New software password again: ", "Repita a nova senha: ", "Repita la nueva clave: "};
inline constexpr LocalText kPasswordPrompt{"Software password: ", "Senha: ", "Clave: "};

}  // namespace oxt::cli_texts
