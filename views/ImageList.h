#pragma once
// The program's toolbar images, drawn as vector shapes at whatever size and pixel density the
// toolbar asks for, so no bitmap files ship with the program. A disabled button gets a greyed
// copy of the same drawing. GUI thread only.

#include <QByteArray>
#include <QIcon>

enum class Img {
    Open,          // open a log file
    Save,          // save a log file
    PortClosed,    // "Start" while the port is closed
    PortOpen,      // "Start" while the port is open
    Pause,         // pause monitoring
    SendWindow,    // show or hide the send window
    SearchWindow,  // show or hide the search output window
    Converter,     // hexadecimal / decimal / binary converter
    DisplayTime,   // time stamp and tag display
    ShowSending,   // sent data shown in the receive view
    ShowReceiving, // received data shown in the receive view
    WordWrap,      // word wrap
    Filter,        // receive filter
    Timeouts,      // port time-outs
    AutoClear,     // auto clear lines
    AsciiReceive,  // received data as characters
    ClearScreen,   // empty the receive view
    Send,          // send the cursor line
    Periodic,      // periodic send
    Trigger,       // triggered send
    AsciiSend,     // send lines as characters
    CloseSmall,    // close button of a docked window's title panel
    AppIcon,       // the program's window icon
};

QIcon IconOf(Img image);

// The program icon, Img::AppIcon, as an SVG document: the scalable icon the desktop shows.
QByteArray AppIconSvg();
