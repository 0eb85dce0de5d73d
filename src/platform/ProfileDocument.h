#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/OutputFile.h"

namespace oxt {

// Section and key names compare without case (ASCII letters).
bool SameProfileName(std::string_view a, std::string_view b);

// A private-profile (INI) file held in memory: parsed once, queried and changed in memory, saved once.
//
// It keeps the semantics the parameter file depends on: section and key names compare without case;
// a value loses its surrounding blanks and then one enclosing pair of double quotes on reading; a
// rewritten key keeps its line and its place; a new key goes after the last line of its section, a new
// section at the end of the file; the first of two equal sections or keys wins. Lines that are no key
// (comments starting with ';', blank lines, text without '=') are kept as they are. Files with CR LF,
// LF or CR line ends and a UTF-8 byte order mark are read; files are written with CR LF.
class ProfileDocument {
  public:
    // A value reads back in a buffer of this many bytes, the terminating zero included.
    static constexpr std::size_t kValueBufferSize = 2048;
    // The key list of a section reads back in a buffer of this many bytes: each name followed by a
    // zero, the list followed by one more zero.
    static constexpr std::size_t kKeyListBufferSize = 16384;

    // The largest file Load takes, in bytes and in lines. A whole setting is tens of kilobytes in
    // under a thousand lines; a file far larger is no setting, and holding it would take memory in
    // proportion (about a hundred bytes a line, however short the line).
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxFileLines = 16384;
    // The errno of a Load or Save refused because the name is a pipe, a device or a socket.
    static constexpr int kNotRegularFileError = ENOTSUP;

    // Replaces the document with the file's content. An absent file loads as an empty document;
    // false (and an empty document, errno saying why) when the file exists but cannot be read: a
    // symbolic link at the file's own name (ELOOP, it is not followed), a folder (EISDIR), a pipe or
    // a device (kNotRegularFileError), a file of more than kMaxFileBytes or kMaxFileLines (EFBIG).
    bool Load(const std::string& path);
    // Replaces the document with the given file text.
    void Parse(std::string_view text);
    // The file text, every line ended by CR LF.
    std::string ToText() const;
    // Writes the file through OutputFile, readable and writable by the owner only, so a failed save
    // leaves the previous file whole.
    // A symbolic link at the name is replaced, never followed; a folder (EISDIR), a pipe or a device
    // (kNotRegularFileError) there is refused.
    bool Save(const std::string& path, SaveSync sync = SaveSync::kFlush) const;

    // The value of key in section, or defaultValue when either is absent.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue = {}) const;
    // Sets key in section to value, written as given (callers add the quotes the format wants).
    // False, changing nothing, for an empty section or key name and for names or values that would
    // break the line structure or not read back (line ends; blanks around a name; '=' or a leading ';'
    // or '[' in a key; ']' in a section).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Fills keys with the key names of section in file order, as far as the key-list buffer holds
    // them; true when there is at least one.
    bool GetKeys(std::string_view section, std::vector<std::string>& keys) const;

  private:
    enum class LineKind { Other, Key };
    struct Line {
        LineKind kind = LineKind::Other;
        std::string text;   // the line as written, without its line end
        std::string key;    // for a key line: the name as spelled in the file
        std::string value;  // for a key line: the raw value, blanks trimmed, quotes kept
    };
    struct Section {
        std::string name;    // empty for the lines before the first section header
        std::string header;  // the header line as written
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> keyIndex;  // folded key name -> first line
        std::size_t lastContentLine = 0;                        // one past the last non-blank line
    };

    const Line* FindKey(std::string_view section, std::string_view key) const;
    Section& AddSection(std::string name, std::string header);
    static void AddLine(Section& section, Line line);

    std::vector<Section> m_sections;  // m_sections[0] holds the lines before the first header
    std::unordered_map<std::string, std::size_t> m_sectionIndex;  // folded name -> first section
    bool m_byteOrderMark = false;
};

}  // namespace oxt
