#include "tui/application.h"

#include <algorithm>
#include <stdexcept>

namespace tui {

Application::Application(Terminal& terminal) : Group(Rect(0, 0, 0, 0)), terminal_(terminal) {}

Application::~Application() { Done(); }

void Application::Init() {
    if (started_) return;
    terminal_.Start();
    started_ = true;
    SetState(kSelected | kFocused, true);
    const Point size = terminal_.Size();
    screen_.Resize(size.x, size.y);
    SetBounds(Rect(0, 0, size.x, size.y));
    const int w = size.x;
    const int h = std::max(size.y, 3);
    if (auto menu = InitMenuBar(Rect(0, 0, w, 1))) menu_bar_ = Insert(std::move(menu));
    if (auto desk = InitDesktop(Rect(0, 1, w, h - 1))) desktop_ = Insert(std::move(desk));
    if (auto status = InitStatusLine(Rect(0, h - 1, w, h)))
        status_line_ = Insert(std::move(status));
}

void Application::Done() {
    if (!started_) return;
    while (!children().empty()) Remove(children().back());
    desktop_ = nullptr;
    status_line_ = nullptr;
    menu_bar_ = nullptr;
    started_ = false;
    terminal_.Stop();
}

std::unique_ptr<StatusLine> Application::InitStatusLine(const Rect& bounds) {
    return std::make_unique<StatusLine>(bounds, std::vector<StatusDef>{});
}

std::unique_ptr<MenuBar> Application::InitMenuBar(const Rect& bounds) {
    return std::make_unique<MenuBar>(bounds);
}

std::unique_ptr<Desktop> Application::InitDesktop(const Rect& bounds) {
    return std::make_unique<Desktop>(bounds);
}

void Application::Layout() {
    const Point size = terminal_.Size();
    screen_.Resize(size.x, size.y);
    SetBounds(Rect(0, 0, size.x, size.y));
    const int w = size.x;
    const int h = std::max(size.y, 3);
    if (menu_bar_ != nullptr) menu_bar_->SetBounds(Rect(0, 0, w, 1));
    if (desktop_ != nullptr) desktop_->SetBounds(Rect(0, 1, w, h - 1));
    if (status_line_ != nullptr) status_line_->SetBounds(Rect(0, h - 1, w, h));
}

void Application::Redraw() {
    Canvas canvas(screen_, {0, 0}, screen_.Extent());
    Draw(canvas);
    // The cursor belongs to the end of the focus chain.
    View* leaf = this;
    while (auto* group = dynamic_cast<Group*>(leaf)) {
        if (group->Current() == nullptr) break;
        leaf = group->Current();
    }
    Point at = leaf->MakeGlobal(leaf->cursor());
    bool visible = leaf != this && leaf->GetState(kCursorVisible | kFocused) &&
                   leaf->Extent().Contains(leaf->cursor()) && screen_.Extent().Contains(at);
    terminal_.Show(screen_, at, visible);
}

void Application::PutEvent(const Event& event) { pending_.push_back(event); }

void Application::GetEvent(Event& event) {
    if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
        return;
    }
    Redraw();
    event = terminal_.ReadEvent();
    if (event.what == EventType::kResize) {
        Layout();
        event = Event{};
        return;
    }
    if (status_line_ == nullptr) return;
    if (event.what == EventType::kKeyPress) {
        status_line_->HandleEvent(event);
    } else if (event.IsMouse() &&
               (status_line_->tracking() || (event.what == EventType::kMouseDown &&
                                             status_line_->ContainsGlobal(event.where)))) {
        status_line_->HandleEvent(event);
    }
}

void Application::EndModal(uint16_t command) {
    if (modal_ != nullptr) modal_->end_state_ = command;
}

void Application::Route(Event& event, View& modal) {
    switch (event.what) {
        case EventType::kNothing:
        case EventType::kResize:
            return;
        case EventType::kMouseDown:
            // A press outside the window in front goes nowhere.
            if (!modal.ContainsGlobal(event.where)) return;
            break;
        default:
            break;
    }
    modal.HandleEvent(event);
}

uint16_t Application::ExecView(View& view) { return Run(view, nullptr, nullptr); }

uint16_t Application::Run(View& view, const std::function<void()>& load,
                          const std::function<void()>& store) {
    if (desktop_ == nullptr) throw std::logic_error("Application::ExecView before Init");
    if (!view.Valid(kCmValid)) return kCmCancel;

    View* const saved_modal = modal_;
    desktop_->InsertBorrowed(view);
    // Whatever happens inside, the view leaves the desktop and the previous modal view is back.
    struct Restore {
        Application& app;
        View& view;
        View* saved;
        ~Restore() {
            view.SetState(kModal, false);
            app.modal_ = saved;
            if (app.desktop_ != nullptr) app.desktop_->Remove(&view);
        }
    } restore{*this, view, saved_modal};

    if (load) load();
    view.SetState(kModal, true);
    modal_ = &view;
    do {
        view.end_state_ = 0;
        do {
            Event event;
            GetEvent(event);
            Route(event, view);
        } while (view.end_state_ == 0);
    } while (!view.Valid(view.end_state_));
    const uint16_t result = view.end_state_;
    if (store && result != kCmCancel) store();
    return result;
}

}  // namespace tui
