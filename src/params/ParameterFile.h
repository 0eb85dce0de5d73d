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

// Every value goes into the file between double quotes, so blanks around it survive the reader.
std::string QuotedValue(std::string_view value);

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

// Writes the value store into the document in the order the terminal is to receive it.
void ExportParameters(const ValueStore& store, ProfileDocument& file);

// Resets the store's file-fed values to their defaults and fills it from the document; false, changing
// nothing, when the document has neither parameters nor AT settings, or when a value it would take
// could not travel to the terminal unchanged: a line end, a NUL byte or a double quote in a value (which
// would end the command or its quoted value early), or a no-reply time that is not a number (it travels
// unquoted). The key of that value then goes to refusedEntry.
bool ImportParameters(ValueStore& store, const ProfileDocument& file, std::string* refusedEntry = nullptr);

// Exports into the file at path (expected absent or empty; keys already there are rewritten in place),
// reading and writing the file once. With report set the file is the operator's script file: it is
// flushed to disk before it replaces the old one, and a success ends with the status line naming it.
FileReport ExportParameterFile(const ValueStore& store, const std::string& path, bool report);

// Imports the file at path, reading it once; an unreadable file counts as one without data. With
// report set the result carries the success line, the no-data message or the refusal naming the file
// and the entry.
FileReport ImportParameterFile(ValueStore& store, const std::string& path, bool report);

}  // namespace oxt
