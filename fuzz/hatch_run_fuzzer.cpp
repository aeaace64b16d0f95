// Any bytes as a Gostrel file, through the whole batch hatch, into a scratch tree.
//
// Input: the first 538 bytes are the template AREA.KX (a shorter input is a short template);
// the byte after them, if any, picks options: bit 0 "/NOTIC", bit 1 a log is set in the
// executable, bit 2 the message number 7 and the clock's TIC name are taken already.
//
// The run goes through a ConfinedHost: every file the program changes must be a message
// file in the template's netmail directory, a TIC file in its TIC directory or the log, and
// changes outside the scratch tree are refused (the run then must end with a run-time error).
// After the run, the outcome is checked against the output and what is left on disk.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/hatch.h"
#include "core/hatch_record.h"
#include "core/netmail_writer.h"
#include "core/output_form.h"
#include "dos/dos.h"
#include "dos/path.h"
#include "dos/run_time_error.h"
#include "fuzz_support.h"
#include "gostrel/hatch_run.h"
#include "trailer/trailer.h"

namespace {

using fuzzing::Violation;

// What gostrel prints for a hatch it refuses: a refusal's text alone on its line.
bool IsRefusal(const std::string& printed) {
    for (int status = static_cast<int>(core::HatchStatus::kFileNotFound);
         status <= static_cast<int>(core::HatchStatus::kNameEmpty); ++status) {
        if (printed ==
            std::string(core::RefusalText(static_cast<core::HatchStatus>(status))) + "\r\n") {
            return true;
        }
    }
    return false;
}

constexpr uint8_t kNoTic = 0x01;
constexpr uint8_t kWithLog = 0x02;
constexpr uint8_t kTakenNames = 0x04;
constexpr std::string_view kClockDigits = "6F73D5";  // the frozen clock's TIC name digits
constexpr size_t kMaxPath = 79;

// A DOS name without its drive (every drive is the same root here) and without a trailing
// backslash (a name that ends in one names the directory itself).
std::string NoDrive(std::string_view dos_name) {
    if (dos_name.size() >= 2 && dos_name[1] == ':') dos_name.remove_prefix(2);
    if (dos_name.size() > 1 && dos_name.back() == '\\') dos_name.remove_suffix(1);
    return std::string(dos_name);
}

bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return !text.empty();
}

// What a run may change: files named from the template's two directories, and the log.
struct Entitlements {
    std::string cwd;  // the current directory as DOS names it
    bool have_record = false;
    std::string netmail;
    std::string tic;
    std::string log;  // "" when no log is set

    bool Same(const std::string& candidate, const std::string& dos_name) const {
        return NoDrive(dos::ExpandPathUncut(candidate, cwd)) == NoDrive(dos_name);
    }

    // DIRECTORY + N + ".MSG", N from 1 to 65535.
    bool IsMessage(const std::string& dos_name) const {
        if (!have_record || dos_name.size() < 5) return false;
        if (dos_name.compare(dos_name.size() - 4, 4, ".MSG") != 0) return false;
        const std::string body = dos_name.substr(0, dos_name.size() - 4);
        for (size_t k = 1; k <= 5 && k <= body.size(); ++k) {
            const std::string number = body.substr(body.size() - k);
            if (!AllDigits(number) || number[0] == '0' || std::atoi(number.c_str()) > 65535) {
                continue;
            }
            if (Same(netmail + number + ".MSG", dos_name)) return true;
        }
        return false;
    }

    // DIRECTORY + "KX" + six hex digits + ".TIC", cut to 79 characters. The digits are the
    // clock's, or a later value where a name was taken; a long directory may cut them off.
    bool IsTic(const std::string& dos_name) const {
        if (!have_record) return false;
        std::vector<std::string> candidates = {std::string(kClockDigits)};
        for (size_t at = dos_name.find("KX"); at != std::string::npos;
             at = dos_name.find("KX", at + 1)) {
            candidates.push_back(dos_name.substr(at + 2, 6));
        }
        for (const std::string& digits : candidates) {
            std::string name = tic + "KX" + digits + ".TIC";
            if (name.size() > kMaxPath) name.resize(kMaxPath);
            if (Same(name, dos_name)) return true;
        }
        return false;
    }

    bool MayChange(const std::string& dos_name) const {
        return IsMessage(dos_name) || IsTic(dos_name) || (!log.empty() && Same(log, dos_name));
    }
};

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Console output carries no control byte but the line ends.
void CheckPrintable(const std::string& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c < 32 && c != '\r' && c != '\n') Violation("a control byte on the console", out);
    }
}

class Harness {
  public:
    Harness()
        : scratch_("hatch"),
          host_(scratch_.path(), scratch_ / "bin/gostrel"),
          dos_(host_, clock_),
          trailer_(host_, scratch_ / "bin/gostrel") {
        ::mkdir((scratch_ / "bin").c_str(), 0755);
        ::mkdir((scratch_ / "work").c_str(), 0755);
        if (::chdir((scratch_ / "work").c_str()) != 0) Violation("cannot enter", scratch_.path());
        cwd_ = dos::DosDirFromHost(scratch_ / "work");
        log_name_ = cwd_ + "\\LOG.TXT";
    }

    void Run(const uint8_t* data, size_t size) {
        const std::string template_bytes(
            reinterpret_cast<const char*>(data),
            size < core::kHatchRecordSize ? size : core::kHatchRecordSize);
        const uint8_t options = size > core::kHatchRecordSize ? data[core::kHatchRecordSize] : 0;
        Lay(template_bytes, options);

        Entitlements may;
        may.cwd = cwd_;
        may.have_record = template_bytes.size() == core::kHatchRecordSize;
        core::HatchRecord record;
        if (may.have_record) {
            std::memcpy(&record, template_bytes.data(), core::kHatchRecordSize);
            // A host directory is the directory itself, with or without its '/'.
            may.netmail = core::OutputDirectory(record.NetmailPath.view());
            may.tic = core::OutputDirectory(record.TicPath.view());
        }
        if ((options & kWithLog) != 0) may.log = log_name_;
        host_.BeginRun([&may](const std::string& dos_name) { return may.MayChange(dos_name); });

        char* out_text = nullptr;
        size_t out_size = 0;
        std::FILE* out = ::open_memstream(&out_text, &out_size);
        std::vector<std::string> args = {"AREA", "FILE.ZIP"};
        if ((options & kNoTic) != 0) args.emplace_back("/notic");

        int status = -1;
        std::string place;
        try {
            gostrel::HatchRun run(dos_, trailer_, out);
            status = run.Run(args);
        } catch (const dos::RunTimeError& error) {
            status = error.number();
            place = error.place();
            const std::string line = error.Line();
            FUZZ_CHECK(line.size() == 14 + 3 + 4 + place.size() + 1, line);
        }
        std::fclose(out);
        const std::string printed(out_text, out_size);
        std::free(out_text);

        Judge(may, (options & kNoTic) != 0, status, place, printed);
    }

  private:
    // A fresh working tree: NETMAIL\, TIC\, SUB\DEEP\, the file to hatch, a file that must
    // survive, the template and the executable (with a log setting when asked).
    void Lay(const std::string& template_bytes, uint8_t options) {
        scratch_.Empty("work");
        for (const char* dir : {"work/NETMAIL", "work/TIC", "work/SUB", "work/SUB/DEEP"}) {
            ::mkdir((scratch_ / dir).c_str(), 0755);
        }
        fuzzing::WriteFile(scratch_ / "work/FILE.ZIP", "123456789");
        fuzzing::WriteFile(scratch_ / "work/KEEP.DAT", "keep");
        fuzzing::WriteFile(scratch_ / "work/AREA.KX", template_bytes);
        if ((options & kTakenNames) != 0) {
            fuzzing::WriteFile(scratch_ / "work/NETMAIL/7.MSG", "old message");
            fuzzing::WriteFile(scratch_ / "work/TIC/KX6F73D5.TIC", "old tic");
            fuzzing::WriteFile(scratch_ / "work/KX6F73D5.TIC", "old tic");
        }
        // Long enough to hold a trailer, as any real program is.
        std::string exe = "MZ fake program image";
        exe.resize(512, '\x90');
        if ((options & kWithLog) != 0) {
            exe += trailer::kTrailerMarker;
            exe += fuzzing::Field(log_name_, 79);
            exe += static_cast<char>(trailer::kTrailerEndByte);
        }
        fuzzing::WriteFile(scratch_ / "bin/gostrel", exe);
        exe_ = exe;
    }

    void Judge(const Entitlements& may, bool no_tic, int status, const std::string& place,
               const std::string& printed) {
        CheckPrintable(printed);
        FUZZ_CHECK(fuzzing::ReadFile(scratch_ / "bin/gostrel") == exe_, "executable changed");
        FUZZ_CHECK(fuzzing::ReadFile(scratch_ / "work/KEEP.DAT") == "keep", "KEEP.DAT changed");

        std::vector<std::string> messages;
        std::vector<std::string> tics;
        for (const std::string& path : host_.Created()) {
            if (!fuzzing::FileExists(path)) continue;
            if (EndsWith(path, ".MSG") || EndsWith(path, ".msg")) messages.push_back(path);
            if ((path.find("KX") != std::string::npos || path.find("kx") != std::string::npos) &&
                may.IsTic(dos::DosDirFromHost(path))) {
                tics.push_back(path);
            }
        }
        const std::string file_name = dos::ExpandPath("FILE.ZIP", cwd_);

        if (!place.empty()) {
            // A run-time error: a DOS file error at one of the hatch's file steps.
            FUZZ_CHECK(status == 2 || status == 3 || status == 4 || status == 5 || status == 100 ||
                           status == 101,
                       place);
            FUZZ_CHECK(place == "WriteMessage" || place == "WriteTicFile" || place == "FileCrc32" ||
                           place == "LogMessage",
                       place);
            // A hatch is written whole or not at all: no message, no TIC file.
            if (place != "LogMessage") FUZZ_CHECK(messages.empty() && tics.empty(), place);
            if (place == "LogMessage") {
                FUZZ_CHECK(EndsWith(printed, "\r\n"), printed);
            }
            return;
        }
        // A hatch ends with 0, every refusal the program reports itself with 1.
        const bool hatched = printed.rfind("\r\nSuccesfully hatched ", 0) == 0;
        FUZZ_CHECK(status == (hatched ? 0 : 1), printed);
        // Every refused change must have ended the run with a run-time error.
        FUZZ_CHECK(host_.Refused() == 0, printed);
        if (!may.have_record) {
            FUZZ_CHECK(printed == "Error reading AREA.KX\r\n", printed);
            FUZZ_CHECK(host_.Created().empty() || !may.log.empty(), printed);
            return;
        }
        // A refusal of the file, of its names or of the template's settings writes nothing.
        if (IsRefusal(printed)) {
            FUZZ_CHECK(messages.empty() && tics.empty(), printed);
            return;
        }
        // The file by its DOS name, or by its host path for a netmail directory in host form.
        FUZZ_CHECK(printed == "\r\nSuccesfully hatched " + file_name + "\r\n" ||
                       printed.rfind("\r\nSuccesfully hatched /", 0) == 0,
                   printed);
        FUZZ_CHECK(messages.size() == 1, printed);
        const std::string message = fuzzing::ReadFile(messages[0]);
        FUZZ_CHECK(message.size() == 291, messages[0]);
        // The subject: the file, then its TIC file's name; always ended by a zero.
        const std::string subject(message.data() + core::StoredMessage::kSubject, 72);
        FUZZ_CHECK(subject[71] == '\0', subject);
        FUZZ_CHECK(subject.compare(0, file_name.size(), file_name) == 0 || subject[0] == '/',
                   subject);
        if (no_tic) {
            FUZZ_CHECK(tics.empty(), printed);
            return;
        }
        FUZZ_CHECK(tics.size() == 1, printed);
        const std::string tic = fuzzing::ReadFile(tics[0]);
        size_t lines = 0;
        for (size_t at = tic.find("\r\n"); at != std::string::npos; at = tic.find("\r\n", at + 2)) {
            ++lines;
        }
        FUZZ_CHECK(lines >= 9 && EndsWith(tic, "\r\n"), tic);
        FUZZ_CHECK(tic.find("\r\nCRC CBF43926\r\n") != std::string::npos, tic);
    }

    fuzzing::ScratchDir scratch_;
    fuzzing::FrozenClock clock_;
    fuzzing::ConfinedHost host_;
    dos::Dos dos_;
    trailer::ExecutableTrailer trailer_;
    std::string cwd_;
    std::string log_name_;
    std::string exe_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    harness.Run(data, size);
    return 0;
}
