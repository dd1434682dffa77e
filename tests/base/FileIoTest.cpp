// Whole-file writes and appends on real files: the old content survives every failed write, and
// the error names the system's reason.

#include "base/FileIo.h"

#include "base/Errors.h"
#include "support/TestFiles.h"
#include "support/FileLimits.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::FileSizeLimit;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The IoError text `action` throws; "" when it throws nothing.
template <typename F> std::string IoErrorOf(F&& action) {
    try {
        action();
    } catch (const IoError& error) {
        return error.what();
    }
    return {};
}

// Text of `size` bytes, lines of the kind the program writes.
std::string Lines(std::size_t size, char letter) {
    std::string text;
    while (text.size() < size) {
        text.append(60, letter).append("\r\n");
    }
    text.resize(size);
    return text;
}

TEST(FileIoTest, ReplacesTheContentKeepingPermissionsAndLinks) {
    TempFolder folder;
    const std::string file = folder / "zephorn.ini";
    WriteFileAtomically(file, "first\r\n");
    EXPECT_EQ(ReadBytes(file), "first\r\n");

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    WriteFileAtomically(file, "second\r\n");
    EXPECT_EQ(ReadBytes(file), "second\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A link stays a link; its target gets the content.
    const std::string link = folder / "link.m3u";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    WriteFileAtomically(link, "third\r\n");
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadBytes(file), "third\r\n");

    // A name that is not UTF-8 is the name written, byte for byte.
    const std::string latin1 = folder / "Bj\xF6rk.m3u";
    WriteFileAtomically(latin1, "fourth\r\n");
    AppendToFile(latin1, "fifth\r\n");
    EXPECT_EQ(ReadBytes(latin1), "fourth\r\nfifth\r\n");

    EXPECT_THAT(Names(folder.Path()), ElementsAre("Bj\xF6rk.m3u", "link.m3u", "zephorn.ini"));
    ::unlink(latin1.c_str()); // the temporary folder's own removal cannot name it
}

TEST(FileIoTest, AFolderThatIsNotThereIsNamed) {
    TempFolder folder;
    const std::string file = folder / "missing/zephorn.ini";
    EXPECT_EQ(IoErrorOf([&] { WriteFileAtomically(file, "x"); }),
              "Cannot create file " + file + ": No such file or directory");
    EXPECT_EQ(IoErrorOf([&] { AppendToFile(file, "x"); }),
              "Cannot open file " + file + ": No such file or directory");
}

// A write that fails part way leaves the file as it was. Sizes below and above the 16 KiB a
// buffered writer keeps before it writes anything.
TEST(FileIoTest, AWritePastTheFileSizeLimitKeepsTheOldFile) {
    TempFolder folder;
    const std::string file = folder / "recent.m3u";
    const std::string old = Lines(3000, 'o');
    for (const std::size_t size : {std::size_t{5000}, std::size_t{40000}}) {
        SCOPED_TRACE(size);
        WriteBytes(file, old);
        std::string replaceError;
        std::string appendError;
        {
            FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Ok());
            replaceError = IoErrorOf([&] { WriteFileAtomically(file, Lines(size, 'n')); });
            appendError = IoErrorOf([&] { AppendToFile(file, Lines(size, 'a')); });
        }
        EXPECT_EQ(replaceError, "Cannot write file " + file + ": File too large");
        EXPECT_EQ(appendError, "Cannot write file " + file + ": File too large");
        EXPECT_EQ(ReadBytes(file), old);
        EXPECT_THAT(Names(folder.Path()), ElementsAre("recent.m3u"));
    }
}

// On a small file system that is full. It needs a new mount: the test runs itself again inside
// a user and mount namespace ("unshare"), on a tmpfs of 64 KiB, and is skipped where the system
// allows no such namespace.
constexpr const char* kFullDiskFolder = "ZEPHORN_TEST_FULL_DISK";

void CheckOnAFullDisk(const std::string& root) {
    const std::string settings = root + "/zephorn.ini";
    const std::string log = root + "/zephornlog.txt";
    const std::string oldSettings = Lines(1500, 's');
    const std::string oldLog = Lines(700, 'l');
    WriteFileAtomically(settings, oldSettings);
    WriteFileAtomically(log, oldLog);
    // Fill what is left.
    {
        const std::string filler = root + "/filler";
        const std::string block(4096, 'f');
        std::string error;
        for (int i = 0; i < 1000 && error.empty(); ++i) {
            error = IoErrorOf([&] { AppendToFile(filler, block); });
        }
        ASSERT_EQ(error, "Cannot write file " + filler + ": No space left on device");
    }
    EXPECT_EQ(IoErrorOf([&] { WriteFileAtomically(settings, Lines(2000, 'n')); }),
              "Cannot write file " + settings + ": No space left on device");
    EXPECT_EQ(IoErrorOf([&] { AppendToFile(log, Lines(9000, 'a')); }),
              "Cannot write file " + log + ": No space left on device");
    EXPECT_EQ(ReadBytes(settings), oldSettings);
    EXPECT_EQ(ReadBytes(log), oldLog);
    EXPECT_THAT(Names(root), ElementsAre("filler", "zephorn.ini", "zephornlog.txt"));
}

TEST(FileIoFullDiskTest, AFullDiskKeepsTheOldFilesAndSaysWhy) {
    if (const char* root = std::getenv(kFullDiskFolder)) {
        CheckOnAFullDisk(root);
        return;
    }
    TempFolder folder;
    const std::string mountPoint = folder / "disk";
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0700), 0);
    // Exit code 77: the namespace or the mount was refused.
    const QString script = QStringLiteral("mount -t tmpfs -o size=64k zephorn \"$2\" || exit 77\n"
                                          "exec \"$1\" --gtest_filter=FileIoFullDiskTest.*\n");
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFullDiskFolder), QString::fromStdString(mountPoint));
    // Leaks are looked for in this run; the leak checker's tracer may not work in the namespace.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                 QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 QStringLiteral("sh"), QCoreApplication::applicationFilePath(),
                 QString::fromStdString(mountPoint)});
    if (!child.waitForStarted(10000)) {
        GTEST_SKIP() << "unshare is not available";
    }
    ASSERT_TRUE(child.waitForFinished(60000)) << "the test on the full disk did not end";
    const std::string output = child.readAll().toStdString();
    if (child.exitStatus() == QProcess::NormalExit &&
        (child.exitCode() == 77 || output.find("unshare: ") != std::string::npos)) {
        GTEST_SKIP() << "no small file system can be mounted here: " << output;
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output;
}

} // namespace
} // namespace zephorn
