#include "tui/validators.h"

#include "tui/application.h"
#include "tui/event.h"
#include "tui/input_line.h"
#include "tui/message_box.h"

namespace tui {

Validator::~Validator() = default;

void Validator::Error() {}

bool Validator::IsValidInput(std::string& /*text*/, bool /*suppress_fill*/) { return true; }

bool Validator::IsValid(const std::string& /*text*/) { return true; }

bool Validator::Valid(const std::string& text) {
    if (IsValid(text)) return true;
    Error();
    return false;
}

uint16_t Validator::ShowMessage(std::string_view text, MessageKind kind, std::string_view arg) {
    Application* app = owner_ != nullptr ? owner_->App() : nullptr;
    if (app == nullptr) return kCmCancel;
    return MessageBox(*app, text, kind, arg);
}

CharSet& CharSet::Add(std::string_view members) {
    for (char c : members) bits_.set(static_cast<uint8_t>(c));
    return *this;
}

CharSet& CharSet::AddRange(uint8_t first, uint8_t last) {
    for (unsigned c = first; c <= last; ++c) bits_.set(c);
    return *this;
}

namespace {

bool AllInSet(const CharSet& set, const std::string& text) {
    for (char c : text) {
        if (!set.Contains(static_cast<uint8_t>(c))) return false;
    }
    return true;
}

}  // namespace

bool FilterValidator::IsValidInput(std::string& text, bool /*suppress_fill*/) {
    return AllInSet(chars_, text);
}

bool FilterValidator::IsValid(const std::string& text) { return AllInSet(chars_, text); }

bool LookupValidator::IsValid(const std::string& text) { return Lookup(text); }

bool LookupValidator::Lookup(const std::string& /*text*/) { return true; }

}  // namespace tui
