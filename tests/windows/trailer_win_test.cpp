#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "dos/win/win_host.h"
#include "dos/win/win_text.h"
#include "trailer/trailer.h"

namespace {

// A file held as Windows holds a running program's image: others may read and rename it, but
// not write, replace or delete it.
class HeldLikeARunningProgram {
  public:
    explicit HeldLikeARunningProgram(const std::string& path)
        : handle_(CreateFileW(dos::WideFromCp437(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldLikeARunningProgram() { End(); }
    HeldLikeARunningProgram(const HeldLikeARunningProgram&) = delete;
    HeldLikeARunningProgram& operator=(const HeldLikeARunningProgram&) = delete;

    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void End() {
        if (held()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_;
};

std::vector<std::string> Names(dos::Host& host, const std::string& dir) {
    std::vector<std::string> names;
    EXPECT_EQ(host.ListDir(dir, names), 0);
    return names;
}

class WinTrailerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t base[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, base);
        ASSERT_GT(length, 0u);
        const std::wstring dir =
            std::wstring(base, length) + L"hatch-trailer-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
        dir_ = dos::Cp437FromWide(dir);
        exe_ = dir_ + "\\PROG.EXE";
        const int fd = host_.Open(exe_, dos::HostOpen::kCreateExclusive);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(host_.Write(fd, "MZ program image", 16), 16);
        ASSERT_EQ(host_.Close(fd), 0);
    }
    void TearDown() override {
        for (const std::string& name : Names(host_, dir_)) host_.Unlink(dir_ + "\\" + name);
        RemoveDirectoryW(dos::WideFromCp437(dir_).c_str());
    }

    dos::WinHost host_;
    std::string dir_;
    std::string exe_;
};

TEST_F(WinTrailerTest, ASaveMovesTheRunningProgramAsideAndTheNextStartRemovesIt) {
    HeldLikeARunningProgram running(exe_);
    ASSERT_TRUE(running.held());
    // Replacing the held file is refused, as Windows refuses it for a running program.
    const int blocked = host_.Open(exe_, dos::HostOpen::kReadWrite);
    ASSERT_LT(blocked, 0);

    const unsigned char settings[4] = {'L', 'O', 'G', 0};
    trailer::ExecutableTrailer saving(host_, exe_);
    ASSERT_TRUE(saving.AppendTrailer(settings, sizeof settings));
    unsigned char read_back[4] = {};
    ASSERT_TRUE(saving.ReadTrailer(read_back, sizeof read_back));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read_back), 4),
              std::string(reinterpret_cast<const char*>(settings), 4));

    // The running program under its leftover name, beside the new file.
    std::vector<std::string> names = Names(host_, dir_);
    ASSERT_EQ(names.size(), 2u);
    const std::string leftover = names[0] == "PROG.EXE" ? names[1] : names[0];
    EXPECT_EQ(leftover.rfind("PROG.EXE.~", 0), 0u) << leftover;
    EXPECT_EQ(leftover.size(), std::string("PROG.EXE.~12345678").size());

    // While it still runs, a start leaves it alone; once it has ended, a start removes it.
    trailer::ExecutableTrailer started_while_running(host_, exe_);
    EXPECT_EQ(Names(host_, dir_).size(), 2u);
    running.End();
    trailer::ExecutableTrailer started_after(host_, exe_);
    EXPECT_EQ(Names(host_, dir_), std::vector<std::string>{"PROG.EXE"});
    ASSERT_TRUE(started_after.ReadTrailer(read_back, sizeof read_back));
}

}  // namespace
