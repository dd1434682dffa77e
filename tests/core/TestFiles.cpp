/*
 * Gives tests a throwaway folder with byte-string paths, whole-file byte reads and writes, song
 * files made of filler bytes plus an optional ID3v1 block, and CR LF text building. It also has
 * two ways of polling a condition until a timeout. WriteSong builds on WriteBytes and the block
 * from Id3v1. WaitUntil keeps the Qt event loop running while it polls, so timers and queued calls
 * are handled. WaitWithoutEvents only sleeps between checks.
 */
#include "core/TestFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zephorn::testing {

// path_ is built from dir_ in the initializer list, which works only because dir_ is declared
// before path_. QFile::encodeName turns the Qt path into local 8-bit bytes. A folder that could
// not be made throws, so no TempFolder exists without its folder.
TempFolder::TempFolder() : path_(QFile::encodeName(dir_.path()).toStdString()) {
    if (!dir_.isValid()) {
        throw std::runtime_error("cannot create a temporary folder");
    }
}

// Joins with one slash and creates no folders; name may itself hold slashes, as in
// "no/such/folder/temp.url".
std::string TempFolder::operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    // trunc drops any old content, and binary mode keeps CR LF and NUL bytes exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream bad, so this one check after the write covers both.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream content;
    // Streaming rdbuf copies every byte, NULs and CRs included; an empty file gives an empty
    // string.
    content << in.rdbuf();
    return content.str();
}

namespace {
// Cuts the text to width bytes or pads it with NUL bytes, so each field takes exactly width bytes:
// "ab" at width 4 becomes "ab" plus two NULs.
void Field(std::string& block, std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, '\0');
    block += field;
}
} // namespace

// The block is always 128 bytes: 3 + 30 + 30 + 30 + 4 + 30 + 1. The artist field comes second in
// the block, although the parameters put genre before album.
std::string Id3v1(std::string_view title, std::string_view artist, int genre,
                  std::string_view album, std::string_view year, std::string_view comment) {
    std::string block = "TAG";
    Field(block, title, 30);
    Field(block, artist, 30);
    Field(block, album, 30);
    Field(block, year, 4);
    Field(block, comment, 30);
    // Only the low 8 bits of genre are kept, so 17 is stored as byte 17 and 256 as byte 0.
    block.push_back(static_cast<char>(static_cast<unsigned char>(genre)));
    return block;
}

void WriteSong(const std::string& path, std::string_view tag, std::size_t audioBytes) {
    std::string bytes(audioBytes, '\x55');
    bytes.append(tag);
    WriteBytes(path, bytes);
}

// Returns at once if already done. Otherwise a 10 ms timer checks done from inside the loop, and a
// one-shot timer quits the loop at the timeout. The last done() call decides the result, so a
// condition met right at the deadline still counts.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    poll.start(10);
    loop.exec();
    return done();
}

// Polls every 10 ms on the calling thread. It can run past timeout by about one sleep plus one
// done() call.
bool WaitWithoutEvents(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

// Every line, the last one too, gets CR LF after it; no lines give an empty string.
std::string CrLfLines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

} // namespace zephorn::testing
