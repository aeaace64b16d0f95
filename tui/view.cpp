#include "tui/view.h"

#include "tui/application.h"
#include "tui/group.h"

namespace tui {

View::View(const Rect& bounds) : bounds_(bounds) {}

View::~View() = default;

void View::SetBounds(const Rect& bounds) { bounds_ = bounds; }

void View::MoveTo(Point top_left) { SetBounds(Rect(top_left, top_left + bounds_.Size())); }

Point View::MakeGlobal(Point local) const {
    Point p = local;
    for (const View* v = this; v != nullptr; v = v->owner_) p = p + v->bounds_.a;
    return p;
}

Point View::MakeLocal(Point global) const { return global - MakeGlobal({0, 0}); }

bool View::ContainsGlobal(Point global) const { return Extent().Contains(MakeLocal(global)); }

Application* View::App() {
    View* root = this;
    while (root->owner_ != nullptr) root = root->owner_;
    return root == this ? nullptr : root->App();
}

void View::Draw(Canvas& canvas) { canvas.Fill(Extent(), ' ', 0x07); }

// The application draws the whole screen before it waits for input, so a view's change shows
// at the next wait; nothing needs to be done here.
void View::DrawView() {}

void View::HandleEvent(Event& /*event*/) {}

void View::ClearEvent(Event& event) const {
    event.what = EventType::kNothing;
    event.info = this;
}

void View::PutEvent(const Event& event) {
    if (Application* app = App()) app->PutEvent(event);
}

void View::SetState(uint16_t flags, bool enable) {
    if (enable) {
        state_ = static_cast<uint16_t>(state_ | flags);
    } else {
        state_ = static_cast<uint16_t>(state_ & ~flags);
    }
}

void View::SetOptions(uint16_t flags, bool enable) {
    if (enable) {
        options_ = static_cast<uint16_t>(options_ | flags);
    } else {
        options_ = static_cast<uint16_t>(options_ & ~flags);
    }
}

bool View::CanFocus() const {
    return GetState(kVisible) && !GetState(kDisabled) && (options_ & kSelectable) != 0;
}

void View::Select() {
    if (owner_ != nullptr && CanFocus()) owner_->SetCurrent(this);
}

bool View::Valid(uint16_t /*command*/) { return true; }

void View::EndModal(uint16_t command) {
    for (View* v = this; v != nullptr; v = v->owner_) {
        if (v->GetState(kModal)) {
            v->end_state_ = command;
            return;
        }
    }
    if (Application* app = App()) app->EndModal(command);
}

void View::LoadData() {}
void View::StoreData() {}

}  // namespace tui
