#pragma once

#include <string>
#include <vector>

namespace zephorn {

// The program's command line:
//   zephorn [Qt options] [--audio=null] [-h|--help] [playlist.m3u] [-- playlist.m3u]
// QApplication takes its own options (-style, -platform, -reverse, ...) first; then the first
// argument that is no option names the playlist. Everything after a "--" belongs to the program
// alone: Qt never sees it and it is never an option. The playlist is kept as the bytes of argv,
// so a name that is not valid UTF-8 reaches the file system unchanged. An empty first argument
// means no playlist; arguments after the first are ignored.
class CommandLine {
public:
    CommandLine(int argc, char** argv);

    // Asked for help (before any "--"); known at once, before there is a QApplication.
    bool HelpAsked() const noexcept { return help_; }

    // What QApplication is given: the arguments before the first "--". QApplication removes the
    // options it takes from them, so both must live as long as the application does.
    int& QtArgc() noexcept { return qtArgc_; }
    char** QtArgv() noexcept { return qtArgv_.data(); }

    // Reads the arguments QApplication left, then those after "--". Call it once the
    // QApplication exists.
    void ReadOwnArguments();

    bool NullAudio() const noexcept { return nullAudio_; }
    const std::string& Playlist() const noexcept { return playlist_; }

private:
    void Positional(const char* argument);

    std::vector<char*> qtArgv_;
    int qtArgc_ = 0;
    std::vector<char*> afterDashes_;
    bool help_ = false;
    bool nullAudio_ = false;
    bool playlistSeen_ = false;
    std::string playlist_;
};

} // namespace zephorn
