#include "robustness_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace robustness {

namespace fs = std::filesystem;

std::string Field(std::string_view text, size_t max) {
    std::string field(1, static_cast<char>(std::min(text.size(), max)));
    field += text.substr(0, max);
    field.resize(max + 1, '\0');
    return field;
}

std::string Template(std::string_view netmail_path, std::string_view tic_path) {
    return Field(netmail_path, 79) + Field("Joe Point", 36) + Field("2:280/1.5", 25) +
           Field("Uplink Sysop", 36) + Field("2:280/1", 25) + Field("newfiles", 79) +
           Field("C:\\OLD\\NAME.ZIP", 79) + Field("Weekly news", 70) + Field("secret", 20) +
           Field(tic_path, 79);
}

std::string LogTrailer(std::string_view log_name) {
    return std::string("\x0APCkS SMODF") + Field(log_name, 79) + '\x1A';
}

size_t Count(std::string_view text, std::string_view needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

std::string TicLine(const std::string& tic, const std::string& keyword) {
    const size_t at = tic.find("\r\n" + keyword);
    if (at == std::string::npos) return "";
    const size_t start = at + 2 + keyword.size();
    return tic.substr(start, tic.find("\r\n", start) - start);
}

bool HasControlBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 32 && byte != '\r' && byte != '\n') || byte == 127 ||
               (byte >= 0x80 && byte < 0xA0);
    });
}

Installation::Installation(const std::string& program) {
    const std::string built = testing_support::BinDir() + "/" + program;
    if (!fs::exists(built)) throw std::runtime_error("no " + program + " at " + built);
    dir_.MakeDir("bin");
    fs::copy_file(built, exe());
    dir_.MakeDir("work/NETMAIL");
    dir_.MakeDir("work/TIC");
    testing_support::WriteHostFile(work("AREA.KX"), Template());
    image_ = testing_support::ReadHostFile(exe());
}

testing_support::ProgramRun Installation::Run(const std::vector<std::string>& args) const {
    // Only the clock is frozen: files keep their real dates.
    testing_support::ProgramRun run{.program = exe(),
                                    .args = args,
                                    .cwd = work(),
                                    .env = {{"NO_FAKE_STAT", "1"}},
                                    .fake_time = kFrozenTime,
                                    .wrapper = {}};
    return run;
}

pid_t Start(const testing_support::ProgramRun& run) {
    std::vector<std::string> argv = testing_support::StartArguments(run);
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    std::vector<std::string> environment = testing_support::StartEnvironment(run);
    std::vector<char*> environment_pointers;
    for (std::string& entry : environment) environment_pointers.push_back(entry.data());
    environment_pointers.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null_fd = ::open("/dev/null", O_RDWR);
        if (null_fd < 0 || ::dup2(null_fd, 0) < 0 || ::dup2(null_fd, 1) < 0 ||
            ::dup2(null_fd, 2) < 0 || (!run.cwd.empty() && ::chdir(run.cwd.c_str()) != 0)) {
            ::_exit(127);
        }
        ::execvpe(pointers[0], pointers.data(), environment_pointers.data());
        ::_exit(127);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::vector<testing_support::ProgramResult> RunAtOnce(
    const std::vector<testing_support::ProgramRun>& runs) {
    std::vector<testing_support::ProgramResult> results(runs.size());
    std::latch start(static_cast<std::ptrdiff_t>(runs.size()));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < runs.size(); ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[i] = testing_support::RunProgram(runs[i]);
        });
    }
    for (std::thread& thread : threads) thread.join();
    return results;
}

int Rounds(const char* variable, int ci_default) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return ci_default;
    const int rounds = std::atoi(value);
    return rounds > 0 ? rounds : ci_default;
}

}  // namespace robustness
