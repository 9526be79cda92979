// The setup assistant's heading band, its arrows and its steps.
#include "ui/windows/AssistantWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>

#include "ui/controls/Controls.h"
#include "ui/windows/Pictures.h"

namespace {

// Cleared when the window deletes itself on close, so Assistant() then makes a new window instead
// of returning a dead one.
QPointer<AssistantWindow> s_assistant;

// The band's fill; paintHeading also uses it to clear the old heading.
const QColor BandColor(204, 204, 255);

// Steps 1 to 5 have a heading. Any other step gives an empty string, but StepChange never passes
// one.
QString headingOf(int step)
{
    switch (step) {
    case 1:
        return QStringLiteral("Introduction");
    case 2:
        return QStringLiteral("Personal Information");
    case 3:
        return QStringLiteral("Country Information");
    case 4:
        return QStringLiteral("Time Synchronizing");
    case 5:
        return QStringLiteral("Final Question");
    default:
        return QString();
    }
}

} // namespace

// m_band matches windowheading's 400 by 28. CreateControls has to run first because the Open
// handlers use its controls. Event_Open comes last, filling the fields from the settings.
AssistantWindow::AssistantWindow() : m_band(400, 28, QImage::Format_ARGB32_Premultiplied)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_band.fill(BandColor);
    CreateControls();
    // The controls' Open events, then the window's own.
    windowheading_Open();
    backButton_Open();
    forwardButton_Open();
    IconCanvas_Open();
    Event_Open();
}

AssistantWindow::~AssistantWindow() = default;

void AssistantWindow::windowheading_Open()
{
    HeadingText = QStringLiteral("Introduction");
}

// The whole band is redrawn each time, then the heading on top of it. m_paintingBand stops
// drawText from asking for another update while this paint is running. The finished image is
// copied to the canvas last.
void AssistantWindow::windowheading_Paint(QPainter& g)
{
    const int w = m_band.width();
    const int h = m_band.height();
    {
        QPainter band(&m_band);
        band.fillRect(0, 0, width(), height(), BandColor);
        band.setPen(QColor(153, 153, 255));
        band.drawLine(1, h - 2, w, h - 2);
        band.drawLine(1, h - 1, w - 1, h - 1);
        band.drawLine(w - 1, 0, w - 1, h - 1);
        band.setPen(QColor(255, 255, 255));
        band.drawLine(0, 0, 0, h - 2);
        band.drawLine(0, 0, w - 1, 0);
        band.setPen(QColor(119, 119, 119));
        band.drawLine(0, h - 1, w, h - 1);
    }
    m_paintingBand = true;
    drawText();
    m_paintingBand = false;
    g.drawImage(0, 0, m_band);
}

// When called from StepChange, drawing into the image alone reaches nothing on screen; update()
// schedules a repaint of the band, which copies the new image.
void AssistantWindow::drawText()
{
    paintHeading();
    // The band shows its surface; outside its own painting the new heading has to be brought on screen.
    if (!m_paintingBand)
        windowheading->update();
}

// Clears the heading area first, so a shorter heading leaves none of the longer one's letters
// behind.
void AssistantWindow::paintHeading()
{
    QPainter band(&m_band);
    band.fillRect(24, 9, 300, 15, BandColor);
    QFont font = namedFont(QStringLiteral("Geneva"), 10, true);
    font.setPixelSize(10);
    band.setFont(font);
    band.setPen(QColor(0, 0, 0));
    band.drawText(25, 18, HeadingText);
}

void AssistantWindow::backButton_Open()
{
    backButton->setIcon(QIcon(pictures::smallIcon(400)));
    backButton->setIconSize(QSize(16, 16));
}

void AssistantWindow::forwardButton_Open()
{
    NumberOfSteps = 5;
    forwardButton->setIcon(QIcon(pictures::smallIcon(402)));
    forwardButton->setIconSize(QSize(16, 16));
}

void AssistantWindow::IconCanvas_Open()
{
    IconCanvas->setBackdrop(pictures::largeIcon(404));
}

// Example: on page 3 (step 4), forward moves to page 4, enables back, shows "5", sets the heading
// to "Final Question" and then disables itself, so it cannot be pressed again on the last page.
void AssistantWindow::forwardButton_Action()
{
    if (PagePanel1->value() < 4)
        PagePanel1->setValue(PagePanel1->value() + 1);
    if (PagePanel1->value() > 0)
        backButton->setEnabled(true);
    CurrentStep->setText(QString::number(PagePanel1->value() + 1));
    StepChange(PagePanel1->value() + 1);
    if (PagePanel1->value() == 4)
        forwardButton->setEnabled(false);
}

void AssistantWindow::backButton_Action()
{
    if (PagePanel1->value() > 0)
        PagePanel1->setValue(PagePanel1->value() - 1);
    if (PagePanel1->value() == 0)
        backButton->setEnabled(false);
    CurrentStep->setText(QString::number(PagePanel1->value() + 1));
    StepChange(PagePanel1->value() + 1);
    if (PagePanel1->value() < 4)
        forwardButton->setEnabled(true);
}

// On step 4 the check button's caption follows the checked country. If no country is checked (site
// -1), the caption is left as it was.
void AssistantWindow::StepChange(int step)
{
    if (step < 1 || step > 5)
        return;
    HeadingText = headingOf(step);
    if (step == 4) {
        static const char* const captions[] = {"Check Time and Delay for USA", "Check Time and Delay for UK",
                                               "Check Time and Delay for Canada", "Check Time and Delay for Australia"};
        const int site = checkedSite();
        if (site >= 0)
            countrybutton->setCaption(QString::fromLatin1(captions[site]));
    }
    drawText();
}

void AssistantWindow::PushButton1_Action()
{
    close();
}

// Indexes 0 to 3 are USA, UK, Canada and Australia, the same order as the captions in StepChange;
// -1 means no button is checked. Event_Close stores this index as the country setting.
int AssistantWindow::checkedSite() const
{
    const RadioButton* buttons[] = {cradio1, cradio2, cradio3, cradio4};
    for (int site = 0; site < 4; ++site) {
        if (buttons[site]->value())
            return site;
    }
    return -1;
}

// Every close runs Event_Close, whether it comes from Finish, the title bar or a quit, and the
// close is always accepted.
void AssistantWindow::closeEvent(QCloseEvent* event)
{
    Event_Close();
    event->accept();
}

AssistantWindow& Assistant()
{
    // Owned by the window system: it deletes itself when closed (WA_DeleteOnClose).
    if (!s_assistant)
        s_assistant = new AssistantWindow();
    return *s_assistant;
}

AssistantWindow* existingAssistant()
{
    return s_assistant.data();
}
