#include "dos/durable_replace.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "dos/dos_error.h"
#include "dos/host_file.h"
#include "dos/host_lookup.h"
#include "dos/run_time_error.h"

namespace dos {
namespace {

constexpr int kTempNameTries = 100;
// The temporary name: the target's, ".~" and eight upper-case hex digits.
constexpr std::string_view kTempMark = ".~";
constexpr size_t kTempDigits = 8;
// A file is created with these bits while it is written; the target's own follow.
constexpr unsigned kPrivateMode = 0600;

std::string TempSuffix(uint32_t number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".~%08X", static_cast<unsigned>(number));
    return suffix;
}

bool SameFile(const HostStat& a, const HostStat& b) {
    return a.device == b.device && a.inode == b.inode;
}

}  // namespace

bool IsReplacementName(std::string_view name, std::string_view target_name) {
    if (name.size() != target_name.size() + kTempMark.size() + kTempDigits) return false;
    if (name.substr(0, target_name.size()) != target_name) return false;
    if (name.substr(target_name.size(), kTempMark.size()) != kTempMark) return false;
    for (const char c : name.substr(target_name.size() + kTempMark.size())) {
        if ((c < '0' || c > '9') && (c < 'A' || c > 'F')) return false;
    }
    return true;
}

void RemoveAbandonedReplacements(Host& host, const std::string& target) {
    const std::string_view target_name = HostNameOf(target);
    std::vector<std::string> names;
    if (host.ListDir(HostDirOf(target), names) < 0) return;
    for (const std::string& name : names) {
        if (!IsReplacementName(name, target_name)) continue;
        const std::string path = target + name.substr(target_name.size());
        HostFile file(host, host.Open(path, HostOpen::kReadOnly));
        if (file.fd() < 0 || host.Lock(file.fd(), /*wait=*/false) < 0) continue;
        // Removed only while the name still names the file locked here: the replacement that
        // held it may have renamed it over its target just before the lock was free.
        HostStat held;
        HostStat named;
        if (host.FileStat(file.fd(), held) < 0 || host.Stat(path, named) < 0) continue;
        if (held.kind == HostKind::kRegular && SameFile(held, named)) host.Unlink(path);
    }
}

DurableReplace::DurableReplace(Host& host, std::string target, std::string_view place,
                               ReplaceTarget kind)
    : host_(host), target_(std::move(target)), place_(place), kind_(kind) {}

DurableReplace::~DurableReplace() { Discard(); }

void DurableReplace::Discard() {
    // Both descriptors go before the file: a host may not remove an open file.
    if (fd_ >= 0) host_.Close(std::exchange(fd_, -1));
    if (lock_fd_ >= 0) host_.Close(std::exchange(lock_fd_, -1));
    if (!temp_path_.empty()) host_.Unlink(std::exchange(temp_path_, {}));
}

int DurableReplace::TryCreate() {
    HostStat stat;
    const int found = host_.Stat(target_, stat);
    if (found < 0 && found != -ENOENT) return found;
    const bool exists = found >= 0;
    // A directory or device of that name, or a file this user may not change, is refused
    // before anything is made: the rename would replace what may not be written.
    if (exists && (stat.kind != HostKind::kRegular || !stat.writable)) return -EACCES;
    // A new file of a name that does not exist yet gets the host's bits for a new file.
    int result = CreateLocked(exists ? kPrivateMode : 0666);
    if (result < 0 || !exists) return result;
    result = host_.FileChmod(fd_, stat.mode);
    if (result < 0) Discard();
    return result;
}

void DurableReplace::Create() {
    const int result = TryCreate();
    if (result == -EEXIST) {
        throw RunTimeError(DosError::kAccessDenied, place_, target_ + ": no free temporary name");
    }
    if (result < 0) {
        RaiseHostError(result, DosError::kAccessDenied, place_,
                       temp_path_.empty() ? target_ : temp_path_);
    }
}

int DurableReplace::CreateLocked(unsigned mode) {
    std::random_device random;
    uint32_t number = random();
    for (int attempt = 0; attempt < kTempNameTries; ++attempt, ++number) {
        const std::string path = target_ + TempSuffix(number);
        HostFile created(host_, host_.Open(path, HostOpen::kCreateExclusive, mode));
        if (created.fd() == -EEXIST) continue;
        if (created.fd() < 0) return created.fd();
        // The lock is taken through a second open, which is kept until the end, so that it
        // outlives the close of the written descriptor, whose result tells whether the data
        // reached the file.
        HostFile locker(host_, host_.Open(path, HostOpen::kReadOnly));
        if (locker.fd() == -ENOENT) continue;  // removed already, by another program's sweep
        if (locker.fd() < 0) {
            created.Close();
            host_.Unlink(path);
            return locker.fd();
        }
        // Without locks on this host the file stays unlocked, and other programs' sweeps
        // cannot lock it either, so they leave it alone.
        host_.Lock(locker.fd(), /*wait=*/true);
        // A sweep may have taken the new file for a leftover in the moment before it was
        // locked; then the name is gone (or names another file), and the next is tried.
        HostStat mine;
        HostStat named;
        int result = host_.FileStat(created.fd(), mine);
        if (result >= 0) {
            result = host_.Stat(path, named);
            if (result == -ENOENT || (result == 0 && !SameFile(mine, named))) continue;
        }
        if (result < 0) {
            created.Close();
            locker.Close();
            host_.Unlink(path);
            return result;
        }
        fd_ = created.Release();
        lock_fd_ = locker.Release();
        temp_path_ = path;
        return 0;
    }
    return -EEXIST;
}

void DurableReplace::Write(const void* buffer, size_t count) {
    const int64_t result = host_.Write(fd_, buffer, count);
    if (result < 0) RaiseHostError(result, DosError::kWriteFault, place_, temp_path_);
    if (static_cast<uint64_t>(result) < count) {
        throw RunTimeError(DosError::kWriteFault, place_, temp_path_ + ": the medium is full");
    }
}

void DurableReplace::Commit() {
    int result = host_.Sync(fd_);
    if (result < 0) RaiseHostError(result, DosError::kWriteFault, place_, temp_path_);
    result = host_.Close(std::exchange(fd_, -1));
    if (result < 0) RaiseHostError(result, DosError::kWriteFault, place_, temp_path_);

    result = host_.Rename(temp_path_, target_);
    if (result == -EACCES && kind_ == ReplaceTarget::kProgram &&
        host_.Drives() == HostDrives::kRealDrives) {
        result = MoveRunningAside();
    }
    if (result < 0) {
        RaiseHostError(
            result,
            kind_ == ReplaceTarget::kProgram ? DosError::kAccessDenied : DosError::kWriteFault,
            place_, target_);
    }
    temp_path_.clear();
    host_.Close(std::exchange(lock_fd_, -1));
    // The rename lasts only once the directory itself is on disk.
    const std::string dir = HostDirOf(target_);
    result = host_.SyncDir(dir);
    if (result < 0) RaiseHostError(result, DosError::kWriteFault, place_, dir);
}

int DurableReplace::MoveRunningAside() {
    // A running program may be renamed, not replaced: it goes to a leftover name of its own
    // (which nothing holds locked, so a later sweep removes it once the program has ended), and
    // the new file takes its name. Should that fail, the program gets its name back.
    std::random_device random;
    uint32_t number = random();
    int result = -EEXIST;
    std::string aside;
    for (int attempt = 0; attempt < kTempNameTries && result == -EEXIST; ++attempt, ++number) {
        aside = target_ + TempSuffix(number);
        HostStat taken;
        if (host_.Stat(aside, taken) == 0) continue;
        result = host_.Rename(target_, aside);
    }
    if (result < 0) return result;
    result = host_.Rename(temp_path_, target_);
    if (result < 0) host_.Rename(aside, target_);
    return result;
}

}  // namespace dos
