#pragma once

#include <stdexcept>
#include <string>

namespace zephorn {

// Error policy: a failure the user should hear about is thrown as an Error whose what() is the
// text shown to the user. Window handlers catch it at their edge (see ErrorReport.h); nothing
// crosses the Qt event loop. Programming errors are asserts.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened, read or written.
class IoError : public Error {
public:
    using Error::Error;
};

// No sound can be made at all (no audio device, or the player could not start). Playing
// another song would not help.
class AudioOutputError : public Error {
public:
    using Error::Error;
};

// An entry of a list was read at an index outside the list.
class ListIndexError : public Error {
public:
    explicit ListIndexError(long long index)
        : Error("List index out of bounds (" + std::to_string(index) + ")") {}
};

} // namespace zephorn
