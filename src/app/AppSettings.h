#pragma once

#include <string>

namespace oxt {

// The per-user settings kept between runs: the port, baud rate text and language code of the last login.
struct AppSettings {
    static constexpr const char* kOrganisation = "RivaZozavaze";
    static constexpr const char* kApplication = "OXT Manager";

    std::string port = "COM1";
    std::string baud = "19200";
    std::string language = "1";

    // Reads "port", "baut" and "language" of group "Settings" (defaults above for absent keys).
    static AppSettings Load();
    // Writes the three values back.
    void Save() const;
};

}  // namespace oxt
