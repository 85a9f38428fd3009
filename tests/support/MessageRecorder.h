#pragma once
// Answers message boxes for the user in tests and keeps what was asked.

#include "base/MessageBox.h"

#include <deque>
#include <vector>

namespace testsupport {

class MessageRecorder {
public:
    MessageRecorder() {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            shown.push_back(r);
            if (!answers.empty()) {
                auto a = answers.front();
                answers.pop_front();
                return a;
            }
            return r.buttons == platform::MsgButtons::YesNo ? platform::MsgAnswer::No
                                                            : platform::MsgAnswer::Ok;
        });
    }
    ~MessageRecorder() { platform::SetMessageBoxHandler(std::move(previous_)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<platform::MessageBoxRequest> shown;
    std::deque<platform::MsgAnswer> answers; // given in order; afterwards No for Yes/No, else Ok

private:
    platform::MessageBoxHandler previous_;
};

} // namespace testsupport
