#pragma once

// Which parameters hold passwords or PINs, each once, with how the AT log hides it. The log's masking
// of writes, the engine's masking of read answers and the command line's hidden differences all ask
// here.

#include <string_view>

#include "params/PinKeys.h"

namespace oxt {

// How the AT log hides the value of a parameter that holds a password or a PIN.
enum class Masking {
    Write,         // the value fields of its write ("AT+WPAR=32,\"****\"")
    ReadAnswer,    // the value of the answer to its read ("+RPAR: ****")
    WriteAndRead,  // both
};

struct SecretParameter {
    int id;
    Masking masking;
};

// Every parameter whose value can be a password or a PIN, and where the AT log hides it: in a write
// where a password or PIN travels in it, in a read answer where the terminal's value is one (16550
// carries the new PIN when written but reads back only its lock state).
inline constexpr SecretParameter kSecretParameters[] = {
    {1, Masking::Write},                // software password change: old, new and new again
    {32, Masking::WriteAndRead},        // general password
    {6002, Masking::WriteAndRead},      // PIN code
    {6003, Masking::ReadAnswer},        // random PIN
    {6004, Masking::WriteAndRead},      // fixed PIN code
    {9996, Masking::Write},             // write access, opened with the software password
    {kPinChangeId, Masking::Write},     // old and new PIN
    {kPinLockId, Masking::Write},       // one PIN
    {kPinAtStartupId, Masking::Write},  // carries the new PIN in a change
    {kPinUnlockId, Masking::Write},     // one PIN
    {kPinStepId, Masking::Write},       // the PIN sent after a change
};

// Whether the values of a write of this id are hidden; the id as the command carries it, so "0032"
// is not 32.
bool MasksWrite(std::string_view id);
// Whether the answer to a read of this id is hidden.
bool MasksReadAnswer(int id);

}  // namespace oxt
