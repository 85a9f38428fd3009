// The colour panel: the swatches and the chooser, "Ok" reaching the views at once and the file
// "data" at the next store, "Cancel" and "Default".

#include "record/SettingsFile.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "settings/ColorSwatch.h"
#include "settings/PortAndColourDialog.h"
#include "support/GuiApp.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "support/TempFolder.h"
#include "tools/SearchOutputWindow.h"
#include "views/ColorDialog.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

using testsupport::NamedChild;
using testsupport::PortWindow;
using text::ColorRef;
using views::RichEdit;

namespace {

ColorRef Background(const QWidget* view) {
    return RichEdit::ToColorRef(view->palette().color(QPalette::Base));
}

ColorRef StoredAt(const std::string& data, std::size_t offset) {
    ColorRef value = 0;
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

class ColourSettings : public ::testing::Test {
protected:
    ColourSettings() {
        dialog->ColorChooser = [this](const QColor& initial) -> std::optional<QColor> {
            chooserOpenedOn.push_back(initial);
            if (answers.empty())
                return std::nullopt;
            QColor answer = answers.front();
            answers.erase(answers.begin());
            return answer.isValid() ? std::optional<QColor>(answer) : std::nullopt;
        };
    }
    void OpenDialog() {
        NamedChild<QAction>(&m, "colourSettingsAction")->trigger();
        ASSERT_TRUE(dialog->isVisible());
    }
    // The five fields, in the swatches' order.
    static std::vector<ColorRef> Stored() {
        return {Settings.ReceiveWindowColor, Settings.SendWindowColor, Settings.SearchWindowColor,
                Settings.ReceiveFontColor, Settings.SendFontColor};
    }
    std::vector<ColorRef> Swatches() {
        std::vector<ColorRef> colours;
        for (ColorSwatch* s : {receiveWindowSwatch, sendWindowSwatch, searchWindowSwatch,
                               receiveFontSwatch, sendFontSwatch})
            colours.push_back(s->Color());
        return colours;
    }

    PortWindow w;
    MainWindow& m = w.Main();
    PortAndColourDialog* dialog = m.Windows.portAndColourDialog;
    // The colour panel's controls, found as a user finds them.
    ColorSwatch* receiveWindowSwatch = NamedChild<ColorSwatch>(dialog, "receiveWindowSwatch");
    ColorSwatch* sendWindowSwatch = NamedChild<ColorSwatch>(dialog, "sendWindowSwatch");
    ColorSwatch* searchWindowSwatch = NamedChild<ColorSwatch>(dialog, "searchWindowSwatch");
    ColorSwatch* receiveFontSwatch = NamedChild<ColorSwatch>(dialog, "receiveFontSwatch");
    ColorSwatch* sendFontSwatch = NamedChild<ColorSwatch>(dialog, "sendFontSwatch");
    QPushButton* colourDefaultButton = NamedChild<QPushButton>(dialog, "colourDefaultButton");
    QPushButton* colourOkButton = NamedChild<QPushButton>(dialog, "colourOkButton");
    QPushButton* colourCancelButton = NamedChild<QPushButton>(dialog, "colourCancelButton");
    std::vector<QColor> answers; // an invalid colour: the user cancels the chooser
    std::vector<QColor> chooserOpenedOn;
};

} // namespace

// The chooser opens on the colour chosen last (black the first time), not on the swatch's.
TEST_F(ColourSettings, SwatchesShowTheFieldsAndTakeTheChosenColour) {
    OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), "Color Setting");
    EXPECT_TRUE(dialog->colourPanel->isVisible());
    EXPECT_FALSE(dialog->customBaudRatePanel->isVisible());
    EXPECT_FALSE(dialog->flowControlPanel->isVisible());
    EXPECT_EQ(dialog->pos(), m.frameGeometry().topLeft() + QPoint(50, 100));
    EXPECT_EQ(Swatches(),
              (std::vector<ColorRef>{0xE6E6E6, 0xF0F0F0, 0xE6E6E6, 0xC80000, 0x0000C8}));

    answers = {QColor(0x12, 0x34, 0x56), QColor(), QColor(0, 0xFF, 0)};
    receiveFontSwatch->click();
    sendFontSwatch->click(); // cancelled: the swatch keeps its colour
    receiveWindowSwatch->click();
    ASSERT_EQ(chooserOpenedOn.size(), 3u);
    EXPECT_EQ(chooserOpenedOn[0], QColor(Qt::black));
    EXPECT_EQ(chooserOpenedOn[1], QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(chooserOpenedOn[2], QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Swatches(),
              (std::vector<ColorRef>{0x00FF00, 0xF0F0F0, 0xE6E6E6, 0x563412, 0x0000C8}));
    EXPECT_EQ(Settings.ReceiveFontColor, 0xC80000u); // nothing stored before "Ok"
}

// The chooser itself: it opens on the colour it is given, offers the 20 colours (16 in its
// custom slots, four at the end of its basic ones) and returns the user's choice.
TEST(ColourChooser, OpensOnTheGivenColourOfferingTheTwentyColours) {
    testsupport::GuiApp();
    QColor openedOn;
    std::vector<ColorRef> offered;
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<QColorDialog*>(window);
            if (!chooser || !chooser->isVisible())
                continue;
            openedOn = chooser->currentColor();
            for (int i = 0; i < QColorDialog::customCount(); ++i)
                offered.push_back(RichEdit::ToColorRef(QColorDialog::customColor(i)));
            for (int i = 44; i < 48; ++i)
                offered.push_back(RichEdit::ToColorRef(QColorDialog::standardColor(i)));
            chooser->setCurrentColor(QColor(0x01, 0x02, 0x03));
            chooser->accept();
        }
    });
    const std::optional<QColor> chosen = views::RunColorDialog(QColor(0x12, 0x34, 0x56), nullptr);
    EXPECT_EQ(openedOn, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(offered,
              std::vector<ColorRef>(views::CustomColours.begin(), views::CustomColours.end()));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QColor(0x01, 0x02, 0x03));
}

// "Ok": the fields, the three backgrounds at once, new received lines in the new colour while
// the lines shown keep theirs, and the file "data" when the window stores the settings.
TEST_F(ColourSettings, OkReachesTheViewsNewLinesAndTheDataFile) {
    ASSERT_TRUE(w.OpenPty());
    // Data with letters: a time stamp of digits cannot hold it.
    w.pty.Write("\xAB");
    ASSERT_TRUE(w.WaitShown("AB"));
    OpenDialog();
    answers = {QColor(0x10, 0x20, 0x30), QColor(0x40, 0x50, 0x60), QColor(0x70, 0x80, 0x90),
               QColor(0xA0, 0, 0)};
    for (ColorSwatch* s :
         {receiveWindowSwatch, sendWindowSwatch, searchWindowSwatch, receiveFontSwatch})
        s->click();
    colourOkButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Stored(), (std::vector<ColorRef>{0x302010, 0x605040, 0x908070, 0x0000A0, 0x0000C8}));
    EXPECT_EQ(Background(m.receiveView), 0x302010u);
    EXPECT_EQ(Background(m.Windows.sendWindow->sendEditor), 0x605040u);
    EXPECT_EQ(Background(m.Windows.searchOutput->outputView), 0x908070u);

    w.pty.Write("\xCD");
    ASSERT_TRUE(w.WaitShown("CD"));
    const testsupport::ColourRuns runs = testsupport::Runs(m.receiveView);
    const auto colourOf = [&](const std::string& data) {
        for (const auto& [text, colour] : runs)
            if (text.find(data) != std::string::npos)
                return RichEdit::ToColorRef(colour);
        return ColorRef(0xFFFFFFFF);
    };
    EXPECT_EQ(colourOf("AB"), 0xC80000u);
    EXPECT_EQ(colourOf("CD"), 0x0000A0u);

    const std::filesystem::path data = w.app.home.DataFolder() / "data";
    m.close();
    const std::string bytes = testsupport::FileBytes(data);
    ASSERT_EQ(bytes.size(), sizeof(SettingsRecord));
    EXPECT_EQ(StoredAt(bytes, offsetof(SettingsRecord, SendWindowColor)), 0x605040u);
    EXPECT_EQ(StoredAt(bytes, offsetof(SettingsRecord, ReceiveWindowColor)), 0x302010u);
    EXPECT_EQ(StoredAt(bytes, offsetof(SettingsRecord, SearchWindowColor)), 0x908070u);
    EXPECT_EQ(StoredAt(bytes, offsetof(SettingsRecord, ReceiveFontColor)), 0x0000A0u);
    EXPECT_EQ(StoredAt(bytes, offsetof(SettingsRecord, SendFontColor)), 0x0000C8u);
}

TEST_F(ColourSettings, CancelStoresNothingAndDefaultOkStoresTheFreshColours) {
    Settings.ReceiveWindowColor = 0x111111;
    Settings.SendFontColor = 0x222222;
    OpenDialog();
    answers = {QColor(Qt::red)};
    receiveWindowSwatch->click();
    colourCancelButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Settings.ReceiveWindowColor, 0x111111u);
    OpenDialog(); // shows the stored colours again
    EXPECT_EQ(receiveWindowSwatch->Color(), 0x111111u);

    colourDefaultButton->click(); // Default: the swatches only
    EXPECT_EQ(Settings.SendFontColor, 0x222222u);
    colourOkButton->click();
    EXPECT_EQ(Stored(), (std::vector<ColorRef>{0xE6E6E6, 0xF0F0F0, 0xE6E6E6, 0xC80000, 0x0000C8}));
    EXPECT_EQ(Background(m.receiveView), 0xE6E6E6u);
}
