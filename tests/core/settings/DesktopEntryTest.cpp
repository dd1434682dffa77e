// The playlist association read back by the desktop's own tools: GLib's key file and desktop
// entry code (what GNOME, Xfce and most file managers use), desktop-file-validate, and the real
// xdg-mime, all inside a temporary home that stands in for the user's.
#include "base/Errors.h"
#include "core/settings/PlaylistAssociation.h"
#include "support/TestFiles.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace zephorn {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WaitWithoutEvents;
using testing::WriteBytes;

// Runs a program with arguments (no shell); its exit status, standard output and error.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};
Ran RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    Ran ran;
    if (g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out,
                     &err, &status, &error)) {
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ran.out = out ? out : "";
        ran.err = err ? err : "";
    } else {
        ran.err = error->message;
        g_error_free(error);
    }
    g_free(out);
    g_free(err);
    return ran;
}

// A temporary home: the XDG folders point into it, and no desktop environment is named, so
// xdg-mime takes its plain freedesktop way (mimeapps.list). Restores the environment after.
class TemporaryHome {
public:
    TemporaryHome() {
        Set("HOME", home_.Path());
        Set("XDG_DATA_HOME", home_ / "data");
        Set("XDG_CONFIG_HOME", home_ / "config");
        Set("XDG_DATA_DIRS", home_ / "system-data");
        Set("XDG_CONFIG_DIRS", home_ / "system-config");
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
              "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
              "DISPLAY", "WAYLAND_DISPLAY"}) {
            Set(name, std::nullopt);
        }
        for (const char* folder : {"data", "config", "system-data", "system-config"}) {
            std::filesystem::create_directories(home_ / folder);
        }
    }
    ~TemporaryHome() {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const TempFolder& Folder() const { return home_; }
    std::string Applications() const { return home_ / "data/applications"; }
    std::string MimeApps() const { return home_ / "config/mimeapps.list"; }

private:
    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

    TempFolder home_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// A stand-in program at `path`: it writes its own name and its arguments, one a line, to the
// file named by ZEPHORN_TEST_RECORD.
void WriteRecordingProgram(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$ZEPHORN_TEST_RECORD\"\n");
    ::chmod(path.c_str(), 0755);
}

// The Exec line as the desktop reads it: the key file's escapes undone by GLib's key file
// reader, the quoting by GLib's shell-style argument parser, then "%%" taken as "%" and "%f" as
// the file (the field codes, which GLib's launcher expands itself and does not export).
std::vector<std::string> ExecArguments(GKeyFile* file) {
    GError* error = nullptr;
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", &error);
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");
    if (!exec) {
        return {};
    }
    gint argc = 0;
    gchar** argv = nullptr;
    const gboolean parsed = g_shell_parse_argv(exec, &argc, &argv, &error);
    g_free(exec);
    EXPECT_TRUE(parsed) << (error ? error->message : "");
    std::vector<std::string> arguments;
    for (gint i = 0; parsed && i < argc; ++i) {
        std::string argument = argv[i];
        std::string expanded;
        for (std::size_t j = 0; j < argument.size(); ++j) {
            if (argument[j] == '%' && j + 1 < argument.size()) {
                expanded += argument[j + 1] == '%' ? "%" : "<%" + argument.substr(j + 1, 1) + ">";
                ++j;
            } else {
                expanded += argument[j];
            }
        }
        arguments.push_back(expanded);
    }
    g_strfreev(argv);
    if (error) {
        g_error_free(error);
    }
    return arguments;
}

// Awkward program folders: every character the quoting must carry through.
const std::vector<std::string>& HostileFolders() {
    static const std::vector<std::string> folders = {
        "plain",
        "My Programs",
        "a\"quote",
        "it's",
        "back\\slash",
        "trailing\\",
        "$HOME and ${PATH}",
        "`id` and $(id)",
        "100%",
        "%f and %u and %%",
        "j\xC3\xBCrgen's \xE2\x99\xAB",
        "all \" ' \\ $ ` % ; = # ~ < > | & * ? ( ) [ ] { }",
    };
    return folders;
}

TEST(DesktopEntry, ValidatesAndItsExecLineGivesBackTheProgramPath) {
    TemporaryHome home;
    ProcessRunner runner;
    for (const std::string& folder : HostileFolders()) {
        SCOPED_TRACE(folder);
        const std::string program = home.Folder() / ("programs/" + folder + "/zephorn");
        const std::string entry = AssociatePlaylists(program, home.Applications(), runner);

        const Ran validated = RunProgram({"desktop-file-validate", entry});
        EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
        EXPECT_EQ(validated.out + validated.err, "");

        std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(),
                                                                   g_key_file_free);
        ASSERT_TRUE(g_key_file_load_from_file(file.get(), entry.c_str(), G_KEY_FILE_NONE, nullptr));
        EXPECT_EQ(ExecArguments(file.get()), (std::vector<std::string>{program, "<%f>"}));
        gsize count = 0;
        gchar** types =
            g_key_file_get_string_list(file.get(), "Desktop Entry", "MimeType", &count, nullptr);
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(std::vector<std::string>(types, types + count),
                  (std::vector<std::string>{"audio/x-mpegurl", "audio/mpegurl"}));
        g_strfreev(types);
    }
}

// Opening a playlist as the desktop does (GLib's launcher, as a file manager calls it) starts
// the program with the playlist's full path as its only argument.
TEST(DesktopEntry, OpeningAPlaylistStartsTheProgramWithItsPath) {
    TemporaryHome home;
    ProcessRunner runner;
    const std::string record = home.Folder() / "record";
    setenv("ZEPHORN_TEST_RECORD", record.c_str(), 1);
    const std::string playlist = home.Folder() / "party night's \"best\" $1.m3u";
    WriteBytes(playlist, "song.mp3\r\n");
    for (const std::string& folder : HostileFolders()) {
        // GLib's launcher will not load an entry whose program path holds a "%": it looks for
        // the program before it undoes the "%%" the rules ask for. Such an entry is still
        // correct (the test above reads it back), and launchers that follow the rules run it.
        if (folder.find('%') != std::string::npos) {
            continue;
        }
        SCOPED_TRACE(folder);
        const std::string program = home.Folder() / ("programs/" + folder + "/zephorn");
        WriteRecordingProgram(program);
        const std::string entry = AssociatePlaylists(program, home.Applications(), runner);
        std::filesystem::remove(record);

        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
        ASSERT_NE(info, nullptr);
        GFile* file = g_file_new_for_path(playlist.c_str());
        GList* files = g_list_append(nullptr, file);
        GError* error = nullptr;
        const gboolean launched = g_app_info_launch(G_APP_INFO(info), files, nullptr, &error);
        EXPECT_TRUE(launched) << (error ? error->message : "");
        if (error) {
            g_error_free(error);
        }
        g_list_free(files);
        g_object_unref(file);
        g_object_unref(info);
        ASSERT_TRUE(WaitWithoutEvents(
            [&] {
                return std::filesystem::exists(record) && ReadBytes(record).ends_with(".m3u\n");
            },
            std::chrono::seconds(10)));
        EXPECT_EQ(ReadBytes(record), program + "\n" + playlist + "\n");
    }
    unsetenv("ZEPHORN_TEST_RECORD");
}

TEST(DesktopEntry, BecomesTheDefaultOpenerAndTwiceIsOnce) {
    TemporaryHome home;
    ProcessRunner runner;
    EXPECT_EQ(UserApplicationsFolder(), home.Applications());
    // Another program held the types before.
    WriteBytes(home.MimeApps(), "[Default Applications]\naudio/x-mpegurl=other-player.desktop\n"
                                "audio/mpegurl=other-player.desktop\ntext/plain=editor.desktop\n");
    const std::string program = home.Folder() / "bin/zephorn";
    const std::string entry = AssociatePlaylists(program, UserApplicationsFolder(), runner);
    for (const char* type : kPlaylistMimeTypes) {
        const Ran query = RunProgram({"xdg-mime", "query", "default", type});
        EXPECT_EQ(query.out, "zephorn-playlist.desktop\n") << type << query.err;
    }
    // Other types keep their openers; the old opener of ours is gone.
    const std::string mimeApps = ReadBytes(home.MimeApps());
    EXPECT_NE(mimeApps.find("text/plain=editor.desktop\n"), std::string::npos) << mimeApps;
    EXPECT_EQ(mimeApps.find("other-player"), std::string::npos) << mimeApps;

    const std::string entryOnce = ReadBytes(entry);
    const std::string mimeAppsOnce = ReadBytes(home.MimeApps());
    AssociatePlaylists(program, UserApplicationsFolder(), runner);
    EXPECT_EQ(ReadBytes(entry), entryOnce);
    EXPECT_EQ(ReadBytes(home.MimeApps()), mimeAppsOnce);
}

TEST(DesktopEntry, AnUnwritableApplicationsFolderIsNamed) {
    TemporaryHome home;
    ProcessRunner runner;
    // Permission bits do not stop root: a file where the folder should be stops everyone.
    WriteBytes(home.Applications(), "not a folder");
    try {
        AssociatePlaylists("/usr/bin/zephorn", home.Applications(), runner);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(home.Applications()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(home.MimeApps())); // xdg-mime did not run
}

} // namespace
} // namespace zephorn
