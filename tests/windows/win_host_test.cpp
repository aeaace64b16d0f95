#include "dos/win/win_host.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "dos/attributes.h"
#include "dos/clock.h"
#include "dos/dos.h"
#include "dos/dos_error.h"
#include "dos/file.h"
#include "dos/find.h"
#include "dos/path.h"
#include "dos/win/win_text.h"

namespace {

// A fresh directory under the user's temporary directory, removed with what it holds.
class WinTempDir {
  public:
    WinTempDir() {
        wchar_t base[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, base);
        EXPECT_GT(length, 0u);
        for (unsigned attempt = 0; attempt < 1000; ++attempt) {
            const std::wstring candidate = std::wstring(base, length) + L"hatch-test-" +
                                           std::to_wstring(GetCurrentProcessId()) + L"-" +
                                           std::to_wstring(attempt);
            if (CreateDirectoryW(candidate.c_str(), nullptr)) {
                path_ = dos::Cp437FromWide(candidate);
                return;
            }
        }
        ADD_FAILURE() << "no temporary directory";
    }
    ~WinTempDir() { Remove(dos::WideFromCp437(path_)); }
    WinTempDir(const WinTempDir&) = delete;
    WinTempDir& operator=(const WinTempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  private:
    static void Remove(const std::wstring& dir) {
        WIN32_FIND_DATAW entry;
        HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..") continue;
                const std::wstring full = dir + L"\\" + name;
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                    Remove(full);
                } else {
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(search, &entry));
            FindClose(search);
        }
        RemoveDirectoryW(dir.c_str());
    }

    std::string path_;
};

std::vector<std::string> Listed(dos::Host& host, const std::string& dir) {
    std::vector<std::string> names;
    EXPECT_EQ(host.ListDir(dir, names), 0);
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(dos::Host& host, const std::string& path, const std::string& text) {
    const int fd = host.Open(path, dos::HostOpen::kCreateTruncate);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(host.Write(fd, text.data(), text.size()), static_cast<int64_t>(text.size()));
    EXPECT_EQ(host.Close(fd), 0);
}

std::string ReadFile(dos::Host& host, const std::string& path) {
    const int fd = host.Open(path, dos::HostOpen::kReadOnly);
    if (fd < 0) return "<error " + std::to_string(-fd) + ">";
    std::string text(4096, '\0');
    const int64_t got = host.Read(fd, text.data(), text.size());
    host.Close(fd);
    text.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return text;
}

TEST(WinHost, AnExclusiveCreateRefusesAnExistingName) {
    WinTempDir dir;
    dos::WinHost host;
    const std::string path = dir / "1.MSG";
    const int fd = host.Open(path, dos::HostOpen::kCreateExclusive);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(host.Close(fd), 0);
    const int again = host.Open(dir / "1.msg", dos::HostOpen::kCreateExclusive);
    EXPECT_EQ(again, -EEXIST);
    EXPECT_EQ(dos::DosErrorFromHost(-again, dos::DosError::kNone), dos::DosError::kAccessDenied);
}

TEST(WinHost, PublishGivesTheNameOnceAndNeverReplaces) {
    WinTempDir dir;
    dos::WinHost host;
    const int first = host.CreateUnnamed(dir.path());
    ASSERT_GE(first, 0);
    ASSERT_EQ(host.Write(first, "first", 5), 5);
    // Not under any name a search for messages would find before it is published.
    const std::vector<std::string> hidden = Listed(host, dir.path());
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].rfind(".~", 0), 0u) << hidden[0];
    ASSERT_EQ(host.Publish(first, dir / "2.MSG"), 0);
    EXPECT_EQ(host.Close(first), 0);
    EXPECT_EQ(Listed(host, dir.path()), std::vector<std::string>{"2.MSG"});
    dos::HostStat stat;
    ASSERT_EQ(host.Stat(dir / "2.MSG", stat), 0);
    EXPECT_EQ(stat.kind, dos::HostKind::kRegular);
    EXPECT_EQ(stat.size, 5u);
    EXPECT_TRUE(stat.writable);
    EXPECT_EQ(GetFileAttributesW(dos::WideFromCp437(dir / "2.MSG").c_str()) & FILE_ATTRIBUTE_HIDDEN,
              0u);

    const int second = host.CreateUnnamed(dir.path());
    ASSERT_GE(second, 0);
    ASSERT_EQ(host.Write(second, "second", 6), 6);
    EXPECT_EQ(host.Publish(second, dir / "2.msg"), -EEXIST);
    EXPECT_EQ(host.Close(second), 0);
    EXPECT_EQ(ReadFile(host, dir / "2.MSG"), "first");
    EXPECT_EQ(Listed(host, dir.path()), std::vector<std::string>{"2.MSG"});
}

TEST(WinHost, RefusesDevicesAndReportsMissingThingsAsDosDoes) {
    WinTempDir dir;
    dos::WinHost host;
    WriteFile(host, dir / "FILE.TXT", "x");
    struct Case {
        const char* name;
        std::string path;
        dos::HostOpen how;
        dos::DosError expected;
    };
    const Case cases[] = {
        {"the null device", "NUL", dos::HostOpen::kReadOnly, dos::DosError::kAccessDenied},
        {"a device name in a directory", dir / "NUL", dos::HostOpen::kReadWrite,
         dos::DosError::kAccessDenied},
        {"a missing file", dir / "NONE.ZIP", dos::HostOpen::kReadOnly,
         dos::DosError::kFileNotFound},
        {"a missing directory", dir / "NONE\\X.ZIP", dos::HostOpen::kCreateExclusive,
         dos::DosError::kPathNotFound},
        {"a directory opened as a file", dir.path(), dos::HostOpen::kReadWrite,
         dos::DosError::kAccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = host.Open(c.path, c.how);
        ASSERT_LT(fd, 0);
        EXPECT_EQ(dos::DosErrorFromHost(-fd, dos::DosError::kNone), c.expected);
    }
    dos::HostStat stat;
    ASSERT_EQ(host.Stat(dir / "NUL", stat), 0);
    EXPECT_EQ(stat.kind, dos::HostKind::kOther);
}

TEST(WinHost, ALockKeepsOutOtherLocksButNoReadsOrWrites) {
    WinTempDir dir;
    dos::WinHost host;
    WriteFile(host, dir / "LOG.TXT", "line\r\n");
    const int holder = host.Open(dir / "LOG.TXT", dos::HostOpen::kAppend);
    const int other = host.Open(dir / "LOG.TXT", dos::HostOpen::kAppend);
    ASSERT_GE(holder, 0);
    ASSERT_GE(other, 0);
    ASSERT_EQ(host.Lock(holder, /*wait=*/false), 0);
    EXPECT_EQ(host.Lock(other, /*wait=*/false), -EWOULDBLOCK);
    EXPECT_EQ(host.Write(other, "more\r\n", 6), 6);
    EXPECT_EQ(ReadFile(host, dir / "LOG.TXT"), "line\r\nmore\r\n");
    EXPECT_EQ(host.Close(holder), 0);
    EXPECT_EQ(host.Lock(other, /*wait=*/false), 0);
    EXPECT_EQ(host.Close(other), 0);
}

TEST(WinHost, TruncateKeepsThePositionAndAppendWritesAtTheEnd) {
    WinTempDir dir;
    dos::WinHost host;
    WriteFile(host, dir / "A.TXT", "abcdef");
    const int fd = host.Open(dir / "A.TXT", dos::HostOpen::kReadWrite);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(host.Seek(fd, 2), 2);
    ASSERT_EQ(host.Truncate(fd, 4), 0);
    ASSERT_EQ(host.Write(fd, "X", 1), 1);
    EXPECT_EQ(host.Close(fd), 0);
    EXPECT_EQ(ReadFile(host, dir / "A.TXT"), "abXd");
    const int append = host.Open(dir / "A.TXT", dos::HostOpen::kAppend);
    ASSERT_GE(append, 0);
    ASSERT_EQ(host.Seek(append, 0), 0);
    ASSERT_EQ(host.Write(append, "!", 1), 1);
    EXPECT_EQ(host.Close(append), 0);
    EXPECT_EQ(ReadFile(host, dir / "A.TXT"), "abXd!");
}

TEST(WinHost, NamesAreCodePage437) {
    WinTempDir dir;
    dos::WinHost host;
    // 0x81 is u with diaeresis in code page 437, 0x9B the cent sign.
    const std::string name = "M\x81LLER\x9B.TXT";
    WriteFile(host, dir / name, "x");
    EXPECT_EQ(dos::WideFromCp437(name), L"M\u00FCLLER\u00A2.TXT");
    const std::wstring wide_path = dos::WideFromCp437(dir.path()) + L"\\M\u00FCLLER\u00A2.TXT";
    EXPECT_NE(GetFileAttributesW(wide_path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Listed(host, dir.path()), std::vector<std::string>{name});
}

// Through the DOS layer: drive letters are the real drives, so a DOS path is its own host
// path, and the file system's own lookup ignores case.
TEST(WinDos, DosPathsAreTheRealPaths) {
    WinTempDir dir;
    dos::WinHost host;
    const dos::SystemClock clock;
    const dos::Dos dos(host, clock);
    ASSERT_EQ(host.Drives(), dos::HostDrives::kRealDrives);
    CreateDirectoryW(dos::WideFromCp437(dir / "Out").c_str(), nullptr);
    WriteFile(host, dir / "Out\\News.Zip", "news");
    const std::string dos_dir = dos::DosDirFromDrivePath(dir.path());
    ASSERT_FALSE(dos_dir.empty()) << dir.path();

    std::string host_path;
    ASSERT_EQ(dos.TryHostPath(dos_dir + "\\OUT\\NEWS.ZIP", host_path), dos::DosError::kNone);
    EXPECT_EQ(ReadFile(host, host_path), "news");
    EXPECT_EQ(dos.TryHostPath(dos_dir + "\\NONE\\NEWS.ZIP", host_path),
              dos::DosError::kPathNotFound);
    ASSERT_EQ(dos.TryHostPath(dos_dir + "\\OUT\\1.MSG", host_path), dos::DosError::kNone);
    EXPECT_TRUE(dos::EqualsIgnoringCase(host_path, dos_dir + "\\OUT\\1.MSG")) << host_path;

    dos::SearchRec rec;
    ASSERT_EQ(dos.FindFirst(dos_dir + "\\OUT\\*.ZIP", dos::kAnyFile, rec), dos::DosError::kNone);
    EXPECT_TRUE(dos::EqualsIgnoringCase(rec.name, "NEWS.ZIP")) << rec.name;
    EXPECT_EQ(rec.size, 4u);

    ASSERT_TRUE(SetCurrentDirectoryW(dos::WideFromCp437(dir / "Out").c_str()));
    EXPECT_EQ(dos.CurrentDir(), dos_dir + "\\OUT");
    EXPECT_EQ(dos.FExpand("news.zip"), dos_dir + "\\OUT\\NEWS.ZIP");
    EXPECT_EQ(dos.FExpand("\\X"), dos_dir.substr(0, 2) + "\\X");
    ASSERT_TRUE(SetCurrentDirectoryW(dos::WideFromCp437(dir.path()).c_str()));
    ASSERT_EQ(dos.TryHostPath("out\\news.zip", host_path), dos::DosError::kNone);
    EXPECT_EQ(ReadFile(host, host_path), "news");
}

}  // namespace
