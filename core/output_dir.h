#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_form.h"
#include "dos/dos_error.h"
#include "dos/host.h"

namespace dos {
class Dos;
class File;
}  // namespace dos

namespace core {

// The directory a hatch writes a new TIC file or message into, looked at once: Open resolves it
// to its host directory and lists it a single time, so that every name tried after that costs
// one publish and no further look, however many entries the directory holds.
//
// A writer's names are the directory setting followed by a tail ("KX6F73D5.TIC", "10.MSG").
// Whatever part of the setting ends up in the last component (the "TIC" of a setting "TIC"
// without its backslash) is the stem, which every name of the directory begins with.
//
//   OutputDir dir;
//   dir.Open(dos, "NETMAIL\\", "1.MSG", OutputForm::kDos);  // the host's NETMAIL, stem ""
//   dir.CreateUnnamed(file, "WriteMessage"); ... dir.Claim(file, "10.MSG", "WriteMessage");
class OutputDir {
  public:
    // Resolves the directory of `directory` + `sample_tail` (a DOS name in DOS form, a host path
    // in host form) and lists it. Errors as dos::File's create: kPathNotFound when the
    // directory is missing, not a directory, or the name too long or not one DOS could hold. A
    // listing that fails leaves no entries: the create or publish that follows tells why.
    dos::DosError Open(const dos::Dos& dos, std::string_view directory,
                       std::string_view sample_tail, OutputForm form);

    const std::vector<dos::ListedEntry>& entries() const { return *entries_; }
    // Lets go of the listing; entries() is empty after. A writer does once it has read what it
    // needs and before it publishes: a host that keeps its listings (ListingsOnce) then adds the
    // new name to the one it keeps in place instead of to a copy.
    void DropListing() { entries_ = std::make_shared<const std::vector<dos::ListedEntry>>(); }

    // The rest of a listed name after the stem, or false when the name does not begin with the
    // stem (in DOS form without regard to case).
    bool TailOf(std::string_view name, std::string_view& tail) const;
    // The kind of a listed entry, following a link: one look for an entry whose kind the listing
    // did not tell; kOther for one that cannot be followed (a dangling link).
    dos::HostKind KindOf(const dos::ListedEntry& entry) const;

    // Creates an unnamed file in the directory (dos::File::TryCreateUnnamedIn); raises
    // RunTimeError at `place` when it cannot.
    void CreateUnnamed(dos::File& file, std::string_view place) const;

    // Publishes `file` as stem + `tail` and closes it: true when the file has that name, false
    // when the name is taken. Raises RunTimeError at `place` on any other failure, a failed
    // close included (the file then goes again: its text may never have reached the disk).
    bool Claim(dos::File& file, std::string_view tail, std::string_view place) const;

    const std::string& stem() const { return stem_; }

  private:
    // Names the unnamed `file` stem + `tail` in the directory, whole and at once: kFileExists
    // when any entry already has that name (dos::File::TryPublishHost); in DOS form
    // kPathNotFound when the full name would pass 79 characters. The tail is spelled as the
    // form writes it (upper case in DOS form).
    dos::DosError Publish(dos::File& file, std::string_view tail) const;

    const dos::Dos* dos_ = nullptr;
    OutputForm form_ = OutputForm::kDos;
    std::string host_dir_;
    std::string stem_;
    size_t room_ = 0;  // DOS form: the longest tail whose full name holds 79 characters
    dos::SharedListing entries_ = std::make_shared<const std::vector<dos::ListedEntry>>();
};

}  // namespace core
