#pragma once
// Answers message boxes for the user in tests and keeps what was asked.

#include "base/MessageBox.h"

#include <deque>
#include <vector>

namespace testsupport {

class MessageRecorder {
public:
    MessageRecorder() {
        previous_ = base::SetMessageBoxHandler([this](const base::MessageBoxRequest& r) {
            shown.push_back(r);
            if (!answers.empty()) {
                auto a = answers.front();
                answers.pop_front();
                return a;
            }
            return r.buttons == base::MsgButtons::YesNo ? base::MsgAnswer::No : base::MsgAnswer::Ok;
        });
    }
    ~MessageRecorder() { base::SetMessageBoxHandler(std::move(previous_)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<base::MessageBoxRequest> shown;
    std::deque<base::MsgAnswer> answers; // given in order; afterwards No for Yes/No, else Ok

private:
    base::MessageBoxHandler previous_;
};

} // namespace testsupport
