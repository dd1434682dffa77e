// The playlist loaders as the program runs them: the fuzzed bytes are a playlist file in a folder
// of song files (tagged, untagged, too small, not ".mp3", in a sub-folder, named like the demo
// songs), loaded as the recent playlist (relative lines completed) and as a playlist given on
// the command line (relative lines against the current folder). Afterwards the lists must be
// consistent, and the song list saved as a playlist must load as the same list again.

#include "FuzzCheck.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/ProgressSink.h"
#include "base/TextLines.h"
#include "core/library/Library.h"
#include "core/library/Playlist.h"
#include "core/library/SongNames.h"
#include "core/library/TagBlock.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace zephorn;

// A progress window that checks it is shown and hidden in pairs.
class CheckedProgress final : public ProgressSink {
public:
    void ShowProgress(std::string_view, int maximum) override {
        FUZZ_CHECK(!shown);
        FUZZ_CHECK(maximum >= 1);
        shown = true;
    }
    void RestartProgress(std::string_view, int maximum) override {
        FUZZ_CHECK(shown);
        FUZZ_CHECK(maximum >= 0);
    }
    void SetProgressPosition(int position) override { FUZZ_CHECK(position >= 0); }
    void HideProgress() override {
        FUZZ_CHECK(shown);
        shown = false;
    }
    bool shown = false;
};

void Write(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good());
}

std::string Tag(std::string_view title, std::string_view artist, unsigned char genre) {
    std::string tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, std::min<std::size_t>(title.size(), 30), title.substr(0, 30));
    tag.replace(33, std::min<std::size_t>(artist.size(), 30), artist.substr(0, 30));
    tag[127] = static_cast<char>(genre);
    return tag;
}

// The folder of song files the playlists name; made once.
struct SongFolder {
    SongFolder() {
        // In memory where the system has it: a run makes millions of loads. The fuzzer may end
        // without running destructors, so each run first removes the folders of runs that have
        // ended.
        struct stat shm {};
        const std::string parent =
            ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm" : "/tmp";
        const std::string prefix = "zephorn-fuzz-";
        for (const auto& entry : std::filesystem::directory_iterator(parent)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) &&
                ::kill(static_cast<pid_t>(std::atol(name.c_str() + prefix.size())), 0) != 0 &&
                errno == ESRCH) {
                std::filesystem::remove_all(entry.path());
            }
        }
        path = parent + "/" + prefix + std::to_string(::getpid());
        std::filesystem::remove_all(path);
        FUZZ_CHECK(::mkdir(path.c_str(), 0700) == 0);
        const std::string audio(200, '\xff');
        Write(path + "/a.mp3", audio + Tag("Waterloo", "Abba", 13));
        Write(path + "/A.mp3", audio + Tag("Waterloo", "ABBA", 13));
        Write(path + "/Queen - Innuendo.mp3", audio);
        Write(path + "/b.MP3", audio + Tag("Song B", "", 255));
        Write(path + "/blank.mp3", audio + Tag("   ", "  Spaced   Out  ", 84));
        Write(path + "/latin1.mp3", audio + Tag("Caf\xe9 Ol\xe9", "Bj\xf6rk", 114));
        Write(path + "/utf8.mp3", audio + Tag("Caf\xc3\xa9", "Bj\xc3\xb6rk", 12));
        Write(path + "/Queen - .mp3", audio);
        Write(path + "/small.mp3", std::string(128, 'T'));
        Write(path + "/tag.mp3", audio + "tag" + std::string(125, 'x'));
        Write(path + "/song.wav", audio + Tag("Wave", "Other", 1));
        FUZZ_CHECK(::mkdir((path + "/sub").c_str(), 0700) == 0);
        Write(path + "/sub/c.mp3", audio + Tag("Sub Title", "Sub Artist", 3));
        Write(path + "/sub/Artist - Title.mp3", audio);
        FUZZ_CHECK(::mkdir((path + "/folder.mp3").c_str(), 0700) == 0);
#ifdef ZEPHORN_DEMO_DIR
        // The demo songs by name, each its last 128 bytes behind a little stand-in audio, so that
        // the demo playlist among the seeds loads.
        if (DIR* demo = ::opendir(ZEPHORN_DEMO_DIR)) {
            while (const dirent* entry = ::readdir(demo)) {
                const std::string name = entry->d_name;
                if (!HasMp3Extension(name)) {
                    continue;
                }
                std::ifstream in(std::string(ZEPHORN_DEMO_DIR) + "/" + name, std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)), {});
                Write(path + "/" + name, audio + bytes.substr(bytes.size() - 128));
            }
            ::closedir(demo);
        }
#endif
    }
    ~SongFolder() {
        std::filesystem::remove_all(path);
    }
    SongFolder(const SongFolder&) = delete;
    SongFolder& operator=(const SongFolder&) = delete;
    std::string path;
};

// The song folder is the current folder while an input runs, so that relative lines name its
// files; the fuzzer's own relative paths work again afterwards.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path before_;
};

void CheckLists(Library& library, std::size_t lineCount) {
    SongList& songs = library.SongsByName();
    SongList& all = library.AllSongs();
    FUZZ_CHECK(static_cast<std::size_t>(all.Count()) <= lineCount);
    FUZZ_CHECK(songs.Count() <= all.Count());
    FUZZ_CHECK(library.SongGenres().Count() == all.Count());
    for (int i = 0; i < songs.Count(); ++i) {
        const Song* song = songs.Objects(i);
        FUZZ_CHECK(song != nullptr);
        FUZZ_CHECK(songs.Strings(i) == DisplayName(*song));
        if (i > 0) {
            FUZZ_CHECK(songs.Strings(i - 1) != songs.Strings(i));
        }
    }
    SongList& artists = library.Artists();
    for (int i = 0; i < artists.Count(); ++i) {
        FUZZ_CHECK(artists.IndexOf(artists.Strings(i)) == i);
    }
    // A song's genre entry is its tag's genre number, or empty for a song without a tag.
    for (int i = 0; i < library.SongGenres().Count(); ++i) {
        const std::string& entry = library.SongGenres().Strings(i);
        if (entry.empty()) {
            continue;
        }
        FUZZ_CHECK(entry.size() <= 3 && entry.find_first_not_of("0123456789") == std::string::npos);
        const int genre = std::stoi(entry);
        FUZZ_CHECK(genre >= 0 && genre <= 255);
    }
}

std::vector<std::string> Texts(const SongList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i) {
        texts.push_back(list.Strings(i));
    }
    return texts;
}

// Runs one load; a playlist that names no song leaves everything as it was.
void Load(Library& library, CheckedProgress& progress, void (Library::*load)(const std::string&),
          const std::string& playlist, std::size_t lineCount) {
    const std::vector<std::string> before = Texts(library.SongsByName());
    try {
        (library.*load)(playlist);
    } catch (const IoError&) {
        FUZZ_CHECK(false); // the playlist is there and readable
    } catch (const Error&) {
        FUZZ_CHECK(!progress.shown);
        FUZZ_CHECK(Texts(library.SongsByName()) == before);
        return;
    }
    FUZZ_CHECK(!progress.shown);
    CheckLists(library, lineCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SongFolder folder;
    static const ErrorLog log(folder.path + "/zephornlog.txt");
    static Settings settings = [] {
        Settings s;
        s.loadDefaults();
        s.LastPlaylistDirectoryUsed = folder.path + "/";
        return s;
    }();
    static const SettingsFile settingsFile(folder.path + "/zephorn.ini", log);
    // A library of its own for each input, so that what one input allocates it also frees (the
    // fuzzer then looks for leaks only when one happened).
    CheckedProgress progress;
    Library library(settings, settingsFile, progress);

    const InFolder inFolder(folder.path);
    const std::string_view text = fuzz::AsText(data, size);
    const std::size_t lineCount = SplitLines(text).size();
    const std::string playlist = folder.path + "/list.m3u";
    Write(playlist, text);
    Load(library, progress, &Library::LoadRecentPlaylist, playlist, lineCount);
    Load(library, progress, &Library::LoadCommandLinePlaylist, playlist, lineCount);

    // Saved and loaded again, the song list comes back as it was.
    const std::vector<std::string> loaded = Texts(library.SongsByName());
    if (!loaded.empty()) {
        // What SaveRecentPlaylist writes, without its flush to the disk.
        const std::string saved = folder.path + "/saved.m3u";
        Write(saved, FormatPlaylist(library.SongsByName()));
        Load(library, progress, &Library::LoadCommandLinePlaylist, saved, loaded.size());
        FUZZ_CHECK(Texts(library.SongsByName()) == loaded);
    }
    return 0;
}
