/*
 * Encodes outgoing Telnet commands and decodes the incoming stream one byte at a time. Feed is a
 * state machine whose whole position lives in the members, and AfterIac picks the next state after
 * an IAC. Handler calls come in stream order, when the data bytes before the command are already
 * in data.
 */
#include "port/net/TelnetReader.h"

namespace port::net {

namespace telnet {

std::string Negotiation(uint8_t verb, uint8_t option) {
    return {char(IAC), char(verb), char(option)};
}

// Option 44 with the body 5, 255 becomes 255 250 44 5 255 255 255 240; undoubled, the 255 would be
// read as the start of a command.
std::string Subnegotiation(uint8_t option, std::string_view body) {
    std::string out = {char(IAC), char(SB), char(option)};
    for (char c : body) {
        out += c;
        if (uint8_t(c) == IAC) {
            out += c;
        }
    }
    out += char(IAC);
    out += char(SE);
    return out;
}

} // namespace telnet

void TelnetReader::AfterIac(uint8_t b, std::string& data) {
    using namespace telnet;
    if (b == IAC) {
        data += char(b);
        state_ = State::Data;
    } else if (b >= WILL && b <= DONT) {
        verb_ = b;
        state_ = State::Option;
    } else if (b == SB) {
        state_ = State::SubOption;
    } else {
        state_ = State::Data; // NOP, GA, a stray SE ...: nothing to do
    }
}

void TelnetReader::Feed(const uint8_t* raw, size_t count, std::string& data, Handler& handler) {
    using namespace telnet;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = raw[i];
        switch (state_) {
        case State::Data:
            if (b == IAC) {
                state_ = State::Command;
            } else {
                data += char(b);
            }
            break;
        case State::Command:
            AfterIac(b, data);
            break;
        case State::Option:
            state_ = State::Data;
            handler.Negotiation(verb_, b);
            break;
        case State::SubOption:
            subOption_ = b;
            body_.clear();
            state_ = State::SubData;
            break;
        case State::SubData:
            if (b == IAC) {
                state_ = State::SubCommand;
            } else if (body_.size() < MaxSubnegotiation) {
                body_ += char(b);
            }
            break;
        case State::SubCommand:
            if (b == IAC) {
                if (body_.size() < MaxSubnegotiation) {
                    body_ += char(b);
                }
                state_ = State::SubData;
                break;
            }
            // SE ends the subnegotiation; any other command does too, and is then taken as the
            // command it is (a peer that forgot its SE loses only that subnegotiation).
            handler.Subnegotiation(subOption_, body_);
            state_ = State::Data;
            // After 255 250 44 7, the bytes 255 251 3 first deliver the body 7 for option 44, then
            // 251 starts a negotiation that 3 completes.
            if (b != SE) {
                AfterIac(b, data);
            }
            break;
        }
    }
}

} // namespace port::net
