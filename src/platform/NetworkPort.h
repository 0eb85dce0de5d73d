#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SerialError.h"

namespace oxt {

// A port on a serial server on the network: "rfc2217://HOST:PORT" has the line settings set on the
// server's port (telnet COM port control); "tcp://HOST:PORT" carries the bytes only, the server's port
// being configured on the server. HOST is a name, an IPv4 address or an IPv6 address in brackets.
struct NetworkAddress {
    enum class Kind { Rfc2217, RawTcp };
    Kind kind = Kind::RawTcp;
    std::string host;  // an IPv6 address without its brackets
    int port = 0;
};

// Whether a port name is meant as a network address (by its scheme, case ignored), well formed or not.
bool IsNetworkPort(std::string_view name);
// The address in a network port name; nullopt when the name is not a well-formed one. Only letters,
// digits, '.', '-', '_' and (for IPv6) ':' make a host, so nothing in a name can add options to the
// connection.
std::optional<NetworkAddress> ParseNetworkPort(std::string_view name);

// How long a serial server may take to accept the connection, and to confirm each line setting.
inline constexpr int kNetworkConnectTimeoutMs = 5000;

// The connection to a serial server, seen by SerialDevice as one end of a local socket pair: poll,
// the queue counts and non-blocking reads and writes work on it as on a serial device, while the
// process's one network thread carries the bytes between the pair and the server. When the server
// ends the connection the pair is shut down, which the device's user sees as a hang-up.
class NetworkLink {
  public:
    NetworkLink();
    ~NetworkLink();
    NetworkLink(const NetworkLink&) = delete;
    NetworkLink& operator=(const NetworkLink&) = delete;

    // Connects to the server of `name` and, over RFC 2217, sets its port to `baud` bit/s, 8 data bits,
    // no parity, 1 stop bit, no flow control, DTR and RTS on. Returns the descriptor to use (the link
    // keeps it; Close closes it), or -1 with `error` saying why. Each time the link has taken bytes
    // written to the descriptor it adds one to the eventfd `wakeFd`, so a waiter sees the output
    // queue empty at once.
    int Open(const std::string& name, int baud, int wakeFd, SerialError& error);
    // Ends the connection; the descriptor is closed. Nobody may use it any more.
    void Close();

    // The link's workings; named here only for the library's callbacks.
    struct State;

  private:
    std::shared_ptr<State> m_state;
    int m_local = -1;
};

}  // namespace oxt
