/*
 * Reads, edits and writes an INI-style profile, keeping each line's text as read so that only the
 * lines written change. Load reads a regular file within byte and line limits and hands the text
 * to Parse. Parse splits the text into sections of lines and indexes sections and keys by their
 * ASCII-lower-cased names. GetString, GetKeys and FindKey look names up through those indexes,
 * while WriteString rewrites a key's line in place or inserts a new one. ToText joins every line
 * back with CR LF, and Save writes the result through OutputFile.
 */
#include "platform/ProfileDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace oxt {
namespace {

// Parse notes and strips the UTF-8 byte order mark, and ToText puts it back.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Besides spaces and tabs, \x1a counts as a blank, so a trailing one is dropped from a name or
// value.
constexpr std::string_view kBlanks = " \t\v\f\x1a";

// An all-blank text gives an empty view; otherwise the span from the first to the last non-blank,
// so " a b \t" gives "a b".
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Only ASCII A-Z fold, so any other byte, UTF-8 included, must match exactly.
char FoldChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Fold(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        c = FoldChar(c);
    }
    return folded;
}

// At most maxBytes of text, never ending inside a UTF-8 sequence.
std::string_view CutAt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    std::size_t end = maxBytes;
    // Steps back over continuation bytes (10xxxxxx) so the cut falls before a lead byte: "aé" (61
    // C3 A9) cut at 2 sees A9, moves to 1 and gives "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

bool HasLineEnd(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Lines as Parse splits them: CR LF, LF and CR each end one; a last line without an end counts too.
std::size_t LineCount(std::string_view text) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR followed by LF is not counted, since that LF counts: "a\r\nb" has one end here, and
        // the unended "b" makes two lines.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++lines;
        }
    }
    return text.empty() || text.back() == '\n' || text.back() == '\r' ? lines : lines + 1;
}

}  // namespace

// Names match when they have the same length and the same bytes after ASCII folding, as the
// indexes compare them.
bool SameProfileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldChar(a[i]) != FoldChar(b[i])) {
            return false;
        }
    }
    return true;
}

bool ProfileDocument::Load(const std::string& path) {
    // Clearing first leaves the document empty, not holding older contents, when the file is
    // missing or refused.
    Parse({});
    // Not through a link planted at the name, not waiting for a pipe's writer, and no device made
    // the controlling terminal: what is no regular file is refused below.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A missing file is a success with an empty document; any other open failure returns false
        // with errno kept.
        return errno == ENOENT;
    }
    // errno is set after the close, so that the close cannot replace the reason.
    auto refuse = [fd](int errnum) {
        ::close(fd);
        errno = errnum;
        return false;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return refuse(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return refuse(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return refuse(kNotRegularFileError);
    }
    // Refused before it is read, and again should it grow while it is read.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
        return refuse(EFBIG);
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Checked for each chunk, since st_size was taken before reading began.
            if (text.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
                return refuse(EFBIG);
            }
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return refuse(errno);
        }
    }
    ::close(fd);
    // Counted the way Parse splits lines, before anything is parsed.
    if (LineCount(text) > kMaxFileLines) {
        errno = EFBIG;
        return false;
    }
    Parse(text);
    return true;
}

void ProfileDocument::Parse(std::string_view text) {
    m_sections.clear();
    m_sectionIndex.clear();
    m_byteOrderMark = text.starts_with(kByteOrderMark);
    if (m_byteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // Lines before the first header go in this unnamed section, which has no header and is never
    // in m_sectionIndex.
    m_sections.emplace_back();
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size()) {
            // CR LF is consumed as one line end, and a lone CR or LF as one.
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        }

        Line line;
        line.text = raw;
        const std::string_view content = Trim(raw);
        if (!content.empty() && content.front() == '[') {
            // The last ']' ends the name, so "[a]b]" names section "a]b"; a '[' line with no ']'
            // falls through and is kept as an ordinary line.
            const auto close = content.rfind(']');
            if (close != std::string_view::npos && close > 0) {
                AddSection(std::string(Trim(content.substr(1, close - 1))), std::string(raw));
                continue;
            }
        }
        // Comments (';'), lines without '=' and lines with an empty key stay as plain lines,
        // written back but never found.
        if (!content.empty() && content.front() != ';') {
            const auto equals = content.find('=');
            if (equals != std::string_view::npos) {
                const std::string_view key = Trim(content.substr(0, equals));
                if (!key.empty()) {
                    line.kind = LineKind::Key;
                    line.key = key;
                    line.value = Trim(content.substr(equals + 1));
                }
            }
        }
        AddLine(m_sections.back(), std::move(line));
    }
}

std::string ProfileDocument::ToText() const {
    // Each header and line adds 2 for its CR LF; the headerless first section reserves 2 bytes it
    // does not use.
    std::size_t size = m_byteOrderMark ? kByteOrderMark.size() : 0;
    for (const Section& section : m_sections) {
        size += section.header.size() + 2;
        for (const Line& line : section.lines) {
            size += line.text.size() + 2;
        }
    }
    std::string text;
    text.reserve(size);
    if (m_byteOrderMark) {
        text += kByteOrderMark;
    }
    for (const Section& section : m_sections) {
        // The unnamed first section has an empty header, so no line is written for it.
        if (!section.header.empty()) {
            text += section.header;
            text += "\r\n";
        }
        for (const Line& line : section.lines) {
            text += line.text;
            text += "\r\n";
        }
    }
    return text;
}

bool ProfileDocument::Save(const std::string& path, SaveSync sync) const {
    // The rename below replaces a link at the name instead of writing through it; a pipe or a device
    // there is someone else's, not a setting to replace.
    struct stat existing {};
    // If lstat fails, as for a file not there yet, the write goes ahead; only a directory, pipe,
    // device or socket stops it.
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : kNotRegularFileError;
        return false;
    }
    return OutputFile::Write(path, ToText(), FileAccess::kOwnerOnly, sync);
}

std::string ProfileDocument::GetString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const {
    const Line* line = FindKey(section, key);
    if (line == nullptr) {
        return std::string(defaultValue);
    }
    std::string_view value = line->value;
    // One pair of surrounding quotes is removed, so "\"abc\"" reads as abc, while a lone "\""
    // stays as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    // The value is cut to one byte below kValueBufferSize, leaving room for a zero in a buffer of
    // that size.
    return std::string(CutAt(value, kValueBufferSize - 1));
}

bool ProfileDocument::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // A header line loses the blanks around its name when read, so such a name would not read back.
    if (section.empty() || Trim(section) != section || HasLineEnd(section) ||
        section.find(']') != std::string_view::npos) {
        return false;
    }
    // A key starting with ';' or '[' would read back as a comment or header, and an '=' would
    // split it elsewhere.
    if (key.empty() || Trim(key) != key || HasLineEnd(key) || key.find('=') != std::string_view::npos ||
        key.front() == ';' || key.front() == '[') {
        return false;
    }
    // A line end inside a value would turn one written line into several when read back.
    if (HasLineEnd(value)) {
        return false;
    }
    // Creates the unnamed first section for a document that was never parsed, so the appended
    // section never takes index 0.
    if (m_sections.empty()) {
        m_sections.emplace_back();
    }
    auto found = m_sectionIndex.find(Fold(section));
    Section& target = found != m_sectionIndex.end()
                          ? m_sections[found->second]
                          : AddSection(std::string(section), "[" + std::string(section) + "]");

    auto existing = target.keyIndex.find(Fold(key));
    if (existing != target.keyIndex.end()) {
        Line& line = target.lines[existing->second];  // keeps its place and its spelling of the name
        // The value is stored trimmed, as Parse would read it back from this text.
        line.text = line.key + "=" + std::string(value);
        line.value = Trim(value);
        return true;
    }
    // After the section's last non-blank line, so a blank line before the next section stays there.
    // Only blank lines move, so the key index stays valid.
    Line line{LineKind::Key, std::string(key) + "=" + std::string(value), std::string(key),
              std::string(Trim(value))};
    const std::size_t at = target.lastContentLine;
    // With lines "a=1", "b=2", "" and lastContentLine 2, the new key goes in at 2 and the blank
    // line moves to 3.
    target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    target.keyIndex.emplace(Fold(key), at);
    target.lastContentLine = at + 1;
    return true;
}

bool ProfileDocument::GetKeys(std::string_view section, std::vector<std::string>& keys) const {
    keys.clear();
    auto found = m_sectionIndex.find(Fold(section));
    if (found == m_sectionIndex.end()) {
        return false;
    }
    // used counts each name and its zero; the +2 keeps room for this name's zero and the list's
    // final zero.
    std::size_t used = 0;
    for (const Line& line : m_sections[found->second].lines) {
        if (line.kind != LineKind::Key) {
            continue;
        }
        if (used + line.key.size() + 2 <= kKeyListBufferSize) {
            keys.push_back(line.key);
            used += line.key.size() + 1;
            continue;
        }
        // The name that does not fit is cut, keeping room for its zero and the list's end.
        const std::size_t room = kKeyListBufferSize - used - 2;
        if (room > 0) {
            keys.emplace_back(CutAt(line.key, room));
        }
        break;
    }
    // False both for an unknown section and for a section without keys.
    return !keys.empty();
}

const ProfileDocument::Line* ProfileDocument::FindKey(std::string_view section, std::string_view key) const {
    auto foundSection = m_sectionIndex.find(Fold(section));
    if (foundSection == m_sectionIndex.end()) {
        return nullptr;
    }
    const Section& s = m_sections[foundSection->second];
    auto foundKey = s.keyIndex.find(Fold(key));
    return foundKey == s.keyIndex.end() ? nullptr : &s.lines[foundKey->second];
}

ProfileDocument::Section& ProfileDocument::AddSection(std::string name, std::string header) {
    if (!name.empty()) {
        // emplace keeps the first entry, so a section name repeated in the file resolves to its
        // first occurrence.
        m_sectionIndex.emplace(Fold(name), m_sections.size());
    }
    Section& section = m_sections.emplace_back();
    section.name = std::move(name);
    section.header = std::move(header);
    return section;
}

void ProfileDocument::AddLine(Section& section, Line line) {
    const std::size_t at = section.lines.size();
    if (line.kind == LineKind::Key) {
        // As with sections, a repeated key resolves to its first line; later duplicates stay in
        // the text but are never found.
        section.keyIndex.emplace(Fold(line.key), at);
    }
    // lastContentLine stays one past the last non-blank line, which is where WriteString inserts a
    // new key.
    if (!Trim(line.text).empty()) {
        section.lastContentLine = at + 1;
    }
    section.lines.push_back(std::move(line));
}

}  // namespace oxt
