#pragma once
// How long a window takes to answer the X server's ping, the way a window manager sees it: a
// thread with its own X connection sends the window a _NET_WM_PING every 100 ms (the next one
// only once the last is answered, as a window manager waits) and times each round trip until the
// answer comes back through the root window. The toolkit answers from its GUI event loop, so a
// round trip is the time the event loop took to get to the message, plus the server's part. Needs
// the window's X id (QWidget::winId() on the xcb platform) and a display without a window
// manager (Xvfb): the answer goes to the root window's substructure-redirect holder only, so the
// probe takes that role, and with it a window manager's least duty: it maps and configures the
// windows that ask.

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class XPingProbe {
public:
    // False, with the reason on standard error, when there is no display to connect to.
    bool Start(uint32_t window) {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "X ping probe: no display\n");
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        protocols_ = Atom("WM_PROTOCOLS");
        ping_ = Atom("_NET_WM_PING");
        const uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        if (xcb_generic_error_t* error =
                xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                                   connection_, root_, XCB_CW_EVENT_MASK, &mask))) {
            std::fprintf(stderr, "X ping probe: the display has a window manager already\n");
            std::free(error);
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return false;
        }
        window_ = window;
        running_ = true;
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    // Ends the pings; a ping still unanswered counts with the time it has waited so far.
    void Stop() {
        if (!running_.exchange(false))
            return;
        thread_.join();
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }

    ~XPingProbe() { Stop(); }

    // Round trips in milliseconds, one per ping.
    std::vector<double> RoundTrips() const {
        std::lock_guard lock(mutex_);
        return trips_;
    }

private:
    using Clock = std::chrono::steady_clock;

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    void SendPing(uint32_t serial) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window_;
        event.type = protocols_;
        event.data.data32[0] = ping_;
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = window_;
        event.data.data32[3] = serial; // the answer is the message sent back whole
        xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    // True when the event is the answer to ping `serial`.
    bool IsAnswer(const xcb_generic_event_t* event, uint32_t serial) const {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        return message->window == root_ && message->type == protocols_ &&
               message->data.data32[0] == ping_ && message->data.data32[2] == window_ &&
               message->data.data32[3] == serial;
    }

    // What the program's windows ask of the window manager: to be shown, moved or resized.
    void Grant(const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) == XCB_MAP_REQUEST) {
            xcb_map_window(connection_,
                           reinterpret_cast<const xcb_map_request_event_t*>(event)->window);
        } else if ((event->response_type & 0x7f) == XCB_CONFIGURE_REQUEST) {
            const auto* request = reinterpret_cast<const xcb_configure_request_event_t*>(event);
            uint32_t values[7];
            int count = 0;
            const uint16_t fields[] = {XCB_CONFIG_WINDOW_X,
                                       XCB_CONFIG_WINDOW_Y,
                                       XCB_CONFIG_WINDOW_WIDTH,
                                       XCB_CONFIG_WINDOW_HEIGHT,
                                       XCB_CONFIG_WINDOW_BORDER_WIDTH,
                                       XCB_CONFIG_WINDOW_SIBLING,
                                       XCB_CONFIG_WINDOW_STACK_MODE};
            const uint32_t given[] = {uint32_t(request->x), uint32_t(request->y),  request->width,
                                      request->height,      request->border_width, request->sibling,
                                      request->stack_mode};
            for (int i = 0; i < 7; ++i) {
                if (request->value_mask & fields[i])
                    values[count++] = given[i];
            }
            xcb_configure_window(connection_, request->window, request->value_mask, values);
        } else {
            return;
        }
        xcb_flush(connection_);
    }

    void Record(Clock::time_point sent) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        std::lock_guard lock(mutex_);
        trips_.push_back(ms);
    }

    void Run() {
        uint32_t serial = 1;
        Clock::time_point sent = Clock::now();
        Clock::time_point next = sent;
        bool waiting = false;
        const int fd = xcb_get_file_descriptor(connection_);
        while (running_) {
            const Clock::time_point now = Clock::now();
            if (!waiting && now >= next) {
                sent = now;
                next = now + std::chrono::milliseconds(100);
                SendPing(++serial);
                waiting = true;
            }
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                if (waiting && IsAnswer(event, serial)) {
                    Record(sent);
                    waiting = false;
                }
                Grant(event);
                std::free(event);
            }
            if (xcb_connection_has_error(connection_)) {
                std::fprintf(stderr, "X ping probe: the connection broke\n");
                break;
            }
            // Wakes for the answer, for the next ping, and every 50 ms to see whether to stop.
            const auto untilNext =
                std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, waiting ? 50 : int(std::clamp<long long>(untilNext, 0, 50)));
        }
        if (waiting)
            Record(sent);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    xcb_atom_t protocols_ = 0;
    xcb_atom_t ping_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<double> trips_;
};

} // namespace bench
