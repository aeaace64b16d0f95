#include "output_dir.h"

#include "dos/dos.h"
#include "dos/file.h"
#include "dos/host_lookup.h"
#include "dos/path.h"
#include "dos/run_time_error.h"

namespace core {

dos::DosError OutputDir::Open(const dos::Dos& dos, std::string_view directory,
                              std::string_view sample_tail, OutputForm form) {
    dos_ = &dos;
    form_ = form;
    entries_ = std::make_shared<const std::vector<dos::ListedEntry>>();
    const std::string first = std::string(directory) + std::string(sample_tail);
    std::string last;
    if (form == OutputForm::kHost) {
        host_dir_ = dos::HostDirOf(first);
        last = std::string(dos::HostNameOf(first));
    } else {
        if (const dos::DosError error = dos.TryHostDir(first, host_dir_, last);
            error != dos::DosError::kNone) {
            return error;
        }
        // Not a name DOS could create; TryHostPath refuses it the same way.
        if (last.empty() || last.find_first_of("*?:") != std::string::npos) {
            return dos::DosError::kPathNotFound;
        }
        // What a tail may add before the full name passes the 79 characters DOS holds.
        room_ = dos::kMaxPath - (dos.FExpand(first).size() - sample_tail.size());
    }
    stem_ = last.substr(0, last.size() - std::min(last.size(), sample_tail.size()));
    dos.host().ListShared(host_dir_, entries_);  // empty when it fails
    // Hidden temporary files that killed runs left behind go now (a name this system writes
    // never begins with a dot, so nothing else is asked about).
    for (const dos::ListedEntry& entry : *entries_) {
        if (entry.name.starts_with(".~")) {
            dos.host().RemoveLeftUnnamed(dos::JoinHostPath(host_dir_, entry.name));
        }
    }
    return dos::DosError::kNone;
}

bool OutputDir::TailOf(std::string_view name, std::string_view& tail) const {
    if (stem_.empty()) {
        tail = name;
        return true;
    }
    if (name.size() < stem_.size()) return false;
    const std::string_view stem = name.substr(0, stem_.size());
    if (form_ == OutputForm::kHost ? stem != stem_ : !dos::EqualsIgnoringCase(stem, stem_)) {
        return false;
    }
    tail = name.substr(stem_.size());
    return true;
}

dos::HostKind OutputDir::KindOf(const dos::ListedEntry& entry) const {
    switch (entry.kind) {
        case dos::ListedKind::kRegular:
            return dos::HostKind::kRegular;
        case dos::ListedKind::kDirectory:
            return dos::HostKind::kDirectory;
        case dos::ListedKind::kOther:
            return dos::HostKind::kOther;
        case dos::ListedKind::kUnknown:
            break;
    }
    dos::HostStat stat;
    if (dos_->host().StatBasic(dos::JoinHostPath(host_dir_, entry.name), stat) < 0) {
        return dos::HostKind::kOther;
    }
    return stat.kind;
}

void OutputDir::CreateUnnamed(dos::File& file, std::string_view place) const {
    if (const dos::DosError error = file.TryCreateUnnamedIn(host_dir_);
        error != dos::DosError::kNone) {
        dos::Check(error, place, file.Detail(error));
    }
}

dos::DosError OutputDir::Publish(dos::File& file, std::string_view tail) const {
    // A name DOS cannot hold is refused, as its lookup would refuse it (a longer number).
    if (form_ == OutputForm::kDos && tail.size() > room_) return dos::DosError::kPathNotFound;
    return file.TryPublishHost(dos::JoinHostPath(host_dir_, stem_ + std::string(tail)));
}

bool OutputDir::Claim(dos::File& file, std::string_view tail, std::string_view place) const {
    const dos::DosError error = Publish(file, tail);
    if (error == dos::DosError::kFileExists) return false;
    if (error != dos::DosError::kNone) dos::Check(error, place, file.Detail(error));
    if (const dos::DosError close_error = file.TryClose(); close_error != dos::DosError::kNone) {
        dos_->host().Unlink(file.host_path());  // the name just published
        dos::Check(close_error, place, file.Detail(close_error));
    }
    return true;
}

}  // namespace core
