// The look widgets and image lists on their own: pictures, fitting, crispness, shadows, the
// button looks, opacity, clicks, the pie and the setters' repaint discipline.
#include "ImageListCatalog.h"
#include "QtPrinters.h"
#include "Shadow.h"
#include "TControlEffect.h"
#include "TDockBar.h"
#include "TGlyph.h"
#include "TImageList.h"
#include "TLamp.h"
#include "TPie.h"
#include "TRectangle.h"
#include "TScrollBar.h"
#include "TStyledButton.h"
#include "TextColor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Renders `widget` with its children and effects on `background` (not on the window's own).
QImage Render(QWidget& widget, qreal ratio = 1.0, QColor background = Qt::black) {
    // The image is sized in device pixels and tagged with the ratio, so the widget paints in
    // logical coordinates while each logical pixel covers ratio × ratio image pixels. For example,
    // a 160×90 button at 2.0 gives a 320×180 image. The fill comes before the render because a new
    // QImage holds uninitialised data. Renders compared with each other must share this
    // background, or they differ where the widget draws nothing.
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    // Only DrawChildren is passed, leaving out DrawWindowBackground, so the widget's own
    // background is not painted and the chosen fill colour shows through instead.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Returns the largest single colour channel over every pixel, from 0 to 255, ignoring alpha. Tests
// use it to tell a shining picture (above 200) from a dark one (below 128 or 0x30).
int Brightest(const QImage& image) {
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            brightest = std::max({brightest, qRed(pixel), qGreen(pixel), qBlue(pixel)});
        }
    }
    return brightest;
}

// Each picture's SVG is parsed on its own, and its natural size must equal the size the list
// reports for that index. The fitting arithmetic works from the reported size: the 378×300 step
// key below is entry 13 of SS.
TEST(ImageListArtwork, EveryPictureLoadsAtItsSourceSize) {
    QObject owner;
    for (const QString& name :
         {ImageLists::SS, ImageLists::BR, ImageLists::BC, ImageLists::Seg7, ImageLists::Bt}) {
        const TImageList* list = CreateImageList(name, &owner);
        // An empty list would make the inner loop check nothing, so the test stops here and names
        // the list.
        ASSERT_GT(list->Count(), 0) << name.toStdString();
        for (int index = 0; index < list->Count(); ++index) {
            // Every failure inside the loop carries the picture's resource path.
            SCOPED_TRACE(list->Picture(index)->Source().toStdString());
            const QSvgRenderer renderer(list->Picture(index)->Source());
            ASSERT_TRUE(renderer.isValid());
            EXPECT_EQ(renderer.defaultSize(), list->SourceSize(index));
        }
    }
    // These two pictures are not in any list, so their sizes are checked directly by path.
    for (const auto& [source, size] : {std::pair{":/images/dial/Timer.svg", QSize(150, 150)},
                                       std::pair{":/images/logo/Kovalta.svg", QSize(1350, 379)}}) {
        EXPECT_EQ(QSvgRenderer(QString::fromLatin1(source)).defaultSize(), size) << source;
    }
}

// Seg7 is used up to index 10 (the unlit digit in the Digits tests), so -1, 11 and 1000 are meant
// to fall outside it. For each, the list answers with a null picture, an empty name and an invalid
// size instead of failing.
TEST(ImageListArtwork, IndexesOutsideTheListHaveNothing) {
    QObject owner;
    const TImageList* list = CreateImageList(ImageLists::Seg7, &owner);
    for (const int index : {-1, 11, 1000}) {
        EXPECT_EQ(list->Picture(index), nullptr);
        EXPECT_TRUE(list->Name(index).isEmpty());
        EXPECT_FALSE(list->SourceSize(index).isValid());
    }
    // An unknown list name still yields a list, just an empty one; the result is dereferenced
    // without a null check.
    EXPECT_EQ(CreateImageList(QStringLiteral("ImageListNone"), &owner)->Count(), 0);
}

struct TFitRow {
    QSizeF Source;
    QRectF Box;
    TPictureFit Fit;
    QRectF Expected;
};

// With PICTURE_FIT the scale is the smaller of box/source over both axes, and the other axis is
// centred. For the step key, 90/378 gives a height of 90·300/378 ≈ 71.43 and a top of (90 −
// 71.43)/2 ≈ 9.29. For the flame, 60/300 gives a width of 41 and x = 96 + 9.5. For the logo,
// 49/379 gives a width ≈ 174.54 and x ≈ 8 + 8.23. PICTURE_STRETCH ignores the aspect ratio and
// fills the box.
TEST(PictureFit, WholeUndistortedAndCentredOrStretched) {
    const std::vector<TFitRow> rows{
        // The wide step key in a square box: full width, centred vertically.
        {{378, 300},
         {0, 0, 90, 90},
         PICTURE_FIT,
         {0, 90 * (1 - 300.0 / 378) / 2, 90, 90 * 300.0 / 378}},
        // The tall flame in the device buttons' picture box: full height, centred across.
        {{205, 300}, {96, 14, 60, 60}, PICTURE_FIT, {96 + (60 - 41) / 2.0, 14, 41, 60}},
        {{300, 300}, {10, 2, 50, 50}, PICTURE_FIT, {10, 2, 50, 50}},
        {{1350, 379},
         {8, 8, 191, 49},
         PICTURE_FIT,
         {8 + (191 - 49 * 1350.0 / 379) / 2, 8, 49 * 1350.0 / 379, 49}},
        {{160, 90}, {0, 0, 156, 86}, PICTURE_STRETCH, {0, 0, 156, 86}},
    };
    for (const TFitRow& row : rows) {
        const QRectF rect = PictureRect(row.Source, row.Box, row.Fit);
        // With a tolerance of 1e-9 the rectangle must come from this arithmetic, not from rounding
        // to pixels. The source width identifies the failing row.
        EXPECT_NEAR(rect.x(), row.Expected.x(), 1e-9) << row.Source.width();
        EXPECT_NEAR(rect.y(), row.Expected.y(), 1e-9) << row.Source.width();
        EXPECT_NEAR(rect.width(), row.Expected.width(), 1e-9) << row.Source.width();
        EXPECT_NEAR(rect.height(), row.Expected.height(), 1e-9) << row.Source.width();
    }
}

// PlacePicture renders the picture into a pixmap at the painter's device pixel ratio. For example,
// the 80×80 box at 1.5 gives a pixmap 120 pixels wide and about 95.2 tall, so drawing it needs no
// resampling.
TEST(PictureFit, RendersAtTheDevicePixelsItIsShownAt) {
    QObject owner;
    const TImageList* list = CreateImageList(ImageLists::SS, &owner);
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage device(QSize(100, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
        device.setDevicePixelRatio(ratio);
        QPainter painter(&device);
        const TPlacedPicture placed =
            PlacePicture(painter, *list->Picture(13), QRectF(5, 5, 80, 80), PICTURE_FIT);
        // The pixmap carries the same ratio as the device, so the painter draws it back at its
        // logical size.
        EXPECT_EQ(placed.Pixmap.devicePixelRatio(), ratio);
        // Drawn one to one: the pixmap has as many pixels as its place on the device.
        EXPECT_NEAR(placed.Pixmap.width(), 80 * ratio, 1.0);
        // At ratio 2 this is 160·300/378 ≈ 126.98. The tolerance of one pixel allows the rounding
        // to whole pixels.
        EXPECT_NEAR(placed.Pixmap.height(), 80 * ratio * 300 / 378, 1.0);
        // The top-left corner must land on a whole device pixel at every ratio; a fractional
        // position would blur the one-to-one pixmap.
        EXPECT_DOUBLE_EQ(placed.TopLeft.x() * ratio, std::round(placed.TopLeft.x() * ratio));
        EXPECT_DOUBLE_EQ(placed.TopLeft.y() * ratio, std::round(placed.TopLeft.y() * ratio));
        // The second call finds the picture rendered already.
        const TPlacedPicture again =
            PlacePicture(painter, *list->Picture(13), QRectF(5, 5, 80, 80), PICTURE_FIT);
        // Equal cache keys mean the second call returned the same pixmap data, so the picture was
        // not rendered again for the same picture, box and ratio.
        EXPECT_EQ(again.Pixmap.cacheKey(), placed.Pixmap.cacheKey());
    }
}

// Direction in degrees, and the expected displacement of the shadow's centre from the square's
// centre.
struct TShadowRow {
    qreal Direction;
    QPointF Offset;
};

// The centre of mass of the image's alpha.
QPointF AlphaCentre(const QImage& image) {
    // This is an alpha-weighted mean of pixel centres, hence the +0.5: a single opaque pixel in
    // column 0 gives x = 0.5. An image with no alpha at all returns (0, 0) rather than dividing by
    // zero.
    double sum = 0, x = 0, y = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const int alpha = qAlpha(image.pixel(column, row));
            sum += alpha;
            x += alpha * (column + 0.5);
            y += alpha * (row + 0.5);
        }
    }
    return sum > 0 ? QPointF(x / sum, y / sum) : QPointF();
}

// The 10×10 square drawn at (25, 25) has its centre at (30, 30). With a distance of 6, 0° moves
// right and 90° moves down, because y grows downward. 45° gives 6·cos 45° ≈ 4.2426 on each axis.
// The 0.75 tolerance absorbs the blur's spread. Matching the full offset means the canvas holds
// only the shadow.
TEST(Shadows, FallAtTheirDistanceInTheirDirection) {
    QPixmap square(10, 10);
    square.fill(Qt::white);
    const std::vector<TShadowRow> rows{
        {0, {6, 0}}, {45, {4.2426, 4.2426}}, {90, {0, 6}}, {180, {-6, 0}}, {270, {0, -6}}};
    for (const TShadowRow& row : rows) {
        SCOPED_TRACE(row.Direction);
        QImage canvas(60, 60, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        DrawShadow(painter, square, QPointF(25, 25), {6, row.Direction, 0.4, 1.0, Qt::black},
                   SHADOW_FROM_ALPHA);
        painter.end();
        const QPointF centre = AlphaCentre(canvas);
        EXPECT_NEAR(centre.x(), 30 + row.Offset.x(), 0.75);
        EXPECT_NEAR(centre.y(), 30 + row.Offset.y(), 0.75);
    }
}

TEST(Shadows, AGlowComesFromTheLitPartsOnly) {
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    // The glow has offset 0, so it spreads evenly around the segment, which covers x 16 to 23.
    // Only its alpha beside the segment is measured.
    const auto peakGlow = [&canvas](QColor colour) {
        QPixmap segment(8, 20);
        segment.fill(colour);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        DrawShadow(painter, segment, QPointF(16, 10), {0, 0, 2, 0.6, QColor(0xDC, 0x14, 0x3C)},
                   SHADOW_FROM_BRIGHTNESS);
        painter.end();
        int peak = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            peak = std::max(peak, qAlpha(canvas.pixel(12, y))); // 4 pixels beside the segment
        }
        return peak;
    };
    // The same shape is drawn in bright red and in dark red. With SHADOW_FROM_BRIGHTNESS the dark
    // one must glow less than a quarter as strongly.
    const int lit = peakGlow(QColor(0xFF, 0x20, 0x20));
    const int unlit = peakGlow(QColor(0x30, 0x08, 0x08));
    EXPECT_GT(lit, 0);
    EXPECT_LT(unlit * 4, lit);
}

// A control's shadow is that of what the control shows now: a frame that loses its fill loses
// the shadow it cast, and casts it again with the fill back.
TEST(Shadows, AControlsShadowFollowsWhatItShows) {
    // The frame covers 20..59. Its shadow, moved about 4.24 px on each axis at 45°, reaches about
    // 64, so (63, 63) lies in shadow just outside the frame, while (95, 5) is plain window. The
    // stroke is set to 0 so that removing the fill leaves nothing drawn at all.
    QWidget window;
    window.resize(100, 100);
    auto* frame = new TRectangle(&window);
    frame->setGeometry(20, 20, 40, 40);
    frame->SetStrokeThickness(0);
    frame->SetFillColor(Qt::white);
    frame->SetFillKind(TRectangle::FILL_SOLID);
    ControlEffect(frame)->SetShadow(TShadowLook{6, 45, 0.2, 1.0, Qt::black});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // How much darker the shadow's corner below and right of the frame is than the window.
    const auto shade = [&window] {
        // Events are processed first so that any update queued by the last setter is applied
        // before the window is rendered.
        QApplication::processEvents();
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&image);
        return qGray(image.pixel(95, 5)) - qGray(image.pixel(63, 63));
    };
    EXPECT_GT(shade(), 60);
    frame->SetFillKind(TRectangle::FILL_NONE);
    // With no fill and no outline the frame casts nothing, so the shadow corner must match the
    // window exactly.
    EXPECT_EQ(shade(), 0);
    frame->SetFillKind(TRectangle::FILL_SOLID);
    EXPECT_GT(shade(), 60);
}

// A button of the given look showing entry `index` of the neutral list.
class ButtonLooks : public ::testing::TestWithParam<TStyledButton::TLook> {
protected:
    // Fresh lists are made for each test, owned by Owner. Faces gives every button its face
    // picture, whatever the list under test.
    void SetUp() override {
        Neutral = CreateImageList(ImageLists::SS, &Owner);
        Faces = CreateImageList(ImageLists::Bt, &Owner);
    }
    // The size depends on the look: 160×90 for BLButton1Style and 270×90 otherwise. Passing a null
    // list with index -1 gives a button with a face but no picture, which is the reference for "no
    // picture".
    std::unique_ptr<TStyledButton> Make(TImageList* list, int index, const QString& text = {}) {
        auto button = std::make_unique<TStyledButton>();
        button->resize(GetParam() == TStyledButton::BLButton1Style ? QSize(160, 90)
                                                                   : QSize(270, 90));
        button->SetLook(GetParam());
        button->SetFaceList(Faces);
        button->SetImageList(list);
        button->SetImageIndex(index);
        button->setText(text);
        return button;
    }
    QObject Owner;
    TImageList* Neutral = nullptr;
    TImageList* Faces = nullptr;
};

// Index 12 must differ from the bare button, which proves a picture is drawn at all. Indexes below
// 0 or past the list must then match the bare render pixel for pixel.
TEST_P(ButtonLooks, AnIndexOutsideTheListShowsNoPicture) {
    const QImage bare = Render(*Make(nullptr, -1));
    EXPECT_NE(Render(*Make(Neutral, 12)), bare);
    for (const int index : {-1, -7, 15, 99}) {
        EXPECT_EQ(Render(*Make(Neutral, index)), bare) << index;
    }
}

TEST_P(ButtonLooks, DrawNoCaption) {
    // The caption text is set, yet the render must be identical to the same button without text.
    EXPECT_EQ(Render(*Make(Neutral, 12, QStringLiteral("Start G700"))), Render(*Make(Neutral, 12)));
}

// Going to 13 and back to 12 must restore the exact image, so nothing of the other picture
// lingers. Swapping the list while keeping index 12 must change the picture.
TEST_P(ButtonLooks, ShowTheEntryOfTheListAndIndexSetAtRunTime) {
    auto button = Make(Neutral, 12);
    const QImage enter = Render(*button);
    button->SetImageIndex(13);
    EXPECT_NE(Render(*button), enter);
    button->SetImageIndex(12);
    EXPECT_EQ(Render(*button), enter);
    button->SetImageList(CreateImageList(ImageLists::BR, &Owner));
    EXPECT_NE(Render(*button), enter);
}

// Every ButtonLooks test runs once for each look.
INSTANTIATE_TEST_SUITE_P(BothLooks, ButtonLooks,
                         ::testing::Values(TStyledButton::BLButton1Style,
                                           TStyledButton::BLButtonSSStyle));

// A device button with its lamp, on a parent so that renders include the button's effect.
class DeviceButton : public ::testing::Test {
protected:
    // The lamp is a child of the button and the button a child of Page. This way Render(Page) goes
    // through the button's opacity and effects, which a render of the button alone would not. The
    // lamp's page origin is (20 + 8, 15 + 8).
    DeviceButton() {
        Page.resize(200, 120);
        Button = new TStyledButton(&Page);
        Button->setGeometry(20, 15, 160, 90);
        Lamp = new TRectangle(Button);
        Lamp->setGeometry(8, 8, 30, 15);
        Lamp->SetFillKind(TRectangle::FILL_SOLID);
        Lamp->SetFillColor(Qt::white);
    }
    // Page point (40, 30) is lamp point (12, 7), well inside its 30×15 area.
    QRgb LampPixel() { return Render(Page).pixel(20 + 20, 15 + 15); }

    QWidget Page;
    TStyledButton* Button;
    TRectangle* Lamp;
};

// White at opacity 0.5 over the black render background gives 255 · 0.5 ≈ 128 per channel, hence
// the tolerance of 2.
TEST_F(DeviceButton, OpacityDimsTheButtonWithItsChildren) {
    const QRgb full = LampPixel();
    EXPECT_EQ(full, qRgb(255, 255, 255));
    Button->SetOpacity(0.5);
    EXPECT_EQ(Button->Opacity(), 0.5);
    EXPECT_NEAR(qRed(LampPixel()), 128, 2);
    Button->SetOpacity(1.0);
    EXPECT_EQ(LampPixel(), full);
}

// Disabling dims the lamp below half, yet Opacity() still reads 1.0, so the dimming does not go
// through the opacity property. Re-enabling restores pure white.
TEST_F(DeviceButton, ADisabledButtonIsDimmedAndKeepsItsOpacity) {
    Button->setEnabled(false);
    EXPECT_LT(qRed(LampPixel()), 128);
    EXPECT_EQ(Button->Opacity(), 1.0);
    Button->setEnabled(true);
    EXPECT_EQ(LampPixel(), qRgb(255, 255, 255));
}

// A greyed picture shows no colour, neither the on-look's nor the off-look's: the face and the
// lamp keep their look, and the button's own opacity stays free for the press feedback.
TEST_F(DeviceButton, AGreyedPictureLosesItsColourAlone) {
    QObject owner;
    Button->SetFaceList(CreateImageList(ImageLists::Bt, &owner));
    Button->SetImageList(CreateImageList(ImageLists::BC, &owner));
    Button->SetImageIndex(4);
    // This is the button's picture box at (96, 14), 60×60 inside the button (the same box as the
    // flame row of PictureFit), moved by the button's page position.
    const QRect picture(20 + 96, 15 + 14, 60, 60);
    const QImage full = Render(Page);
    // Measures colourfulness as the largest spread between a pixel's strongest and weakest
    // channel: 0 for any grey, 255 for pure yellow.
    const auto colourful = [](const QImage& image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                most = std::max(most, std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) -
                                          std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}));
            }
        }
        return most;
    };
    ASSERT_GT(colourful(full.copy(picture)), 100); // the yellow bulb
    Button->SetPictureGreyed(true);
    EXPECT_TRUE(Button->PictureGreyed());
    // Greying must leave Opacity at 1.0, so it cannot be done by dimming the whole button.
    EXPECT_EQ(Button->Opacity(), 1.0);
    const QImage greyed = Render(Page);
    // A spread below 8 means nearly grey. The brightness check that follows rules out greying by
    // simply blanking the picture.
    EXPECT_LT(colourful(greyed.copy(picture)), 8);
    EXPECT_GT(Brightest(greyed.copy(picture)), 0x40) << "the picture still shows";
    EXPECT_EQ(greyed.pixel(20 + 20, 15 + 15), full.pixel(20 + 20, 15 + 15)); // the lamp
    EXPECT_EQ(greyed.pixel(20 + 60, 15 + 70), full.pixel(20 + 60, 15 + 70)); // the face
    Button->SetPictureGreyed(false);
    // Clearing the flag must give back the original render exactly.
    EXPECT_EQ(Render(Page), full);
}

// Point (15, 7) is inside the 30×15 lamp. The lamp has no hit test set, so the click reaches the
// button, and the lamp's own clicked signal stays silent; compare the hit-test rectangle below.
TEST_F(DeviceButton, AClickOnTheLampClicksTheButton) {
    Page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Page));
    QSignalSpy buttonClicks(Button, &QAbstractButton::clicked);
    QSignalSpy lampClicks(Lamp, &TRectangle::clicked);
    QTest::mouseClick(Lamp, Qt::LeftButton, {}, QPoint(15, 7));
    EXPECT_EQ(buttonClicks.count(), 1);
    EXPECT_EQ(lampClicks.count(), 0);
}

// A lamp on the dark face of a device button, off (transparent fill, as the status view sets it)
// and on (the layout's gradient).
TEST(Lamps, AnUnlitLampIsDarkRedGlassWithRoundedCornersNotAnEmptyBox) {
    // The face colour is also the render background, so any pixel the lamp leaves undrawn keeps
    // it. At the lamp's middle (23, 15) the off lamp must be dark, red-dominated glass.
    const QColor faceColour(0x2B, 0x2B, 0x2B);
    QWidget face;
    face.resize(46, 31);
    auto* lamp = new TLamp(&face);
    lamp->setGeometry(8, 8, 30, 15);
    lamp->SetFillKind(TRectangle::FILL_SOLID);
    lamp->SetFillColor(Qt::transparent);
    const QImage off = Render(face, 1.0, faceColour);
    const QRgb glass = off.pixel(8 + 15, 8 + 7);
    EXPECT_NE(glass, faceColour.rgb()) << "the face shows through the lamp";
    EXPECT_GT(qRed(glass), 2 * qGreen(glass));
    EXPECT_GT(qRed(glass), 2 * qBlue(glass));
    EXPECT_LT(qRed(glass), 0x80) << "an unlit lamp is dark";
    // The corner is cut round, so the face shows there: no square outline corner as a check
    // box has.
    EXPECT_GE(qGreen(off.pixel(8, 8)), faceColour.green() * 3 / 4);

    // ObjectBoundingMode maps 0..1 onto the lamp's own height, so the stops follow any lamp size.
    // Row 7.5 of 15 sits at 0.5, near the pale 0.4627 stop whose green is 0xA6, which is why the
    // lit middle passes green above 0x80.
    QLinearGradient lit(0, 0, 0, 1);
    lit.setCoordinateMode(QGradient::ObjectBoundingMode);
    lit.setStops({{0.0, QColor(0xE6, 0x1C, 0x1C)},
                  {0.4627, QColor(0xF5, 0xA6, 0xA6)},
                  {1.0, QColor(0xDC, 0x11, 0x11)}});
    lamp->SetFillGradient(lit);
    lamp->SetFillKind(TRectangle::FILL_GRADIENT);
    const QRgb on = Render(face, 1.0, faceColour).pixel(8 + 15, 8 + 7);
    EXPECT_GT(qRed(on), 0xE0);
    EXPECT_GT(qGreen(on), 0x80);
}

// A lamp in grey keeps lit and unlit apart without colour; a blank lamp is neither: neutral
// glass with a dash across, the same whatever its fill.
TEST(Lamps, InGreyLitAndUnlitStayApartAndABlankLampIsNeither) {
    const QColor faceColour(0x2B, 0x2B, 0x2B);
    QWidget face;
    face.resize(46, 31);
    auto* lamp = new TLamp(&face);
    lamp->setGeometry(8, 8, 30, 15);
    QLinearGradient lit(0, 0, 0, 1);
    lit.setCoordinateMode(QGradient::ObjectBoundingMode);
    lit.setStops({{0.0, QColor(0xE6, 0x1C, 0x1C)},
                  {0.4627, QColor(0xF5, 0xA6, 0xA6)},
                  {1.0, QColor(0xDC, 0x11, 0x11)}});
    lamp->SetFillGradient(lit);
    lamp->SetFillColor(Qt::transparent);
    const QPoint middle(8 + 15, 8 + 7);
    const QPoint band(8 + 6, 8 + 7);
    // The gradient and the transparent colour are both kept on the lamp, so the fill kind alone
    // chooses lit (gradient) or unlit (solid transparent), and the shade chooses how it is drawn.
    const auto render = [&](TRectangle::TFillKind Kind, TLamp::TLampShade Shade) {
        lamp->SetFillKind(Kind);
        lamp->SetShade(Shade);
        return Render(face, 1.0, faceColour);
    };
    // Counts as grey when red is within 2 of both green and blue.
    const auto grey = [](QRgb Pixel) {
        return std::abs(qRed(Pixel) - qGreen(Pixel)) <= 2 &&
               std::abs(qRed(Pixel) - qBlue(Pixel)) <= 2;
    };
    const QRgb litGrey = render(TRectangle::FILL_GRADIENT, TLamp::LAMP_IN_GREY).pixel(middle);
    const QRgb unlitGrey = render(TRectangle::FILL_SOLID, TLamp::LAMP_IN_GREY).pixel(middle);
    EXPECT_TRUE(grey(litGrey));
    EXPECT_TRUE(grey(unlitGrey));
    // In grey the lamp shows lit and unlit as a brightness gap of over 0x60, not as a hue.
    EXPECT_GT(qRed(litGrey), qRed(unlitGrey) + 0x60) << "lit stays brighter than unlit";
    const QRgb litColour = render(TRectangle::FILL_GRADIENT, TLamp::LAMP_IN_COLOUR).pixel(middle);
    EXPECT_GT(qRed(litColour), qGreen(litColour) + 0x30) << "in colour the lamp is red";

    // A blank lamp must render identically whether filled lit or unlit. Its middle is the bright
    // grey dash, and lamp point (6, 7) beside it stays dark grey glass.
    const QImage blankLit = render(TRectangle::FILL_GRADIENT, TLamp::LAMP_BLANK);
    EXPECT_EQ(render(TRectangle::FILL_SOLID, TLamp::LAMP_BLANK), blankLit);
    EXPECT_TRUE(grey(blankLit.pixel(middle)));
    EXPECT_GT(qRed(blankLit.pixel(middle)), 0x80) << "the dash";
    EXPECT_TRUE(grey(blankLit.pixel(band)));
    EXPECT_LT(qRed(blankLit.pixel(band)), 0x40) << "dark glass beside the dash";
}

// A framed rectangle draws its outline from a picture made once: after each change it must show
// what a rectangle drawn afresh in that state shows, never the outline of the state before.
struct TRectangleChangeRow {
    // RatioBefore and RatioAfter differ only in the "scale" row. There nothing changes but the
    // device pixel ratio, so the cached outline picture must be made again at the new ratio.
    const char* Name;
    std::function<void(TRectangle&)> Change;
    qreal RatioBefore;
    qreal RatioAfter;
};

// For each row, the same rectangle is rendered before and after its change. The after image must
// equal that of a new rectangle given the same change, and must differ from the before image so
// the change is visible. The white background keeps the dark fill and the grey outline distinct.
TEST(Rectangles, AFrameDrawnFromItsCachedPictureFollowsEveryChange) {
    const std::vector<TRectangleChangeRow> rows{
        {"outline colour", [](TRectangle& r) { r.SetStrokeColor(Qt::red); }, 1.0, 1.0},
        {"outline thickness", [](TRectangle& r) { r.SetStrokeThickness(3); }, 2.0, 2.0},
        {"no outline", [](TRectangle& r) { r.SetStrokeThickness(0); }, 1.0, 1.0},
        {"fill colour", [](TRectangle& r) { r.SetFillColor(Qt::blue); }, 2.0, 2.0},
        {"no fill", [](TRectangle& r) { r.SetFillKind(TRectangle::FILL_NONE); }, 1.0, 1.0},
        {"size", [](TRectangle& r) { r.resize(90, 40); }, 1.0, 1.0},
        {"scale", [](TRectangle&) {}, 1.0, 2.0},
    };
    // This baseline is shared by the changed and the fresh rectangle; only the row's change sets
    // them apart.
    const auto make = [] {
        auto rectangle = std::make_unique<TRectangle>();
        rectangle->resize(180, 80);
        rectangle->SetFillKind(TRectangle::FILL_SOLID);
        rectangle->SetFillColor(QColor(0x0F, 0x0F, 0x0F));
        rectangle->SetStrokeColor(QColor(0xA9, 0xA9, 0xA9));
        return rectangle;
    };
    for (const TRectangleChangeRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::unique_ptr<TRectangle> shown = make();
        const QImage before = Render(*shown, row.RatioBefore, Qt::white);
        row.Change(*shown);
        const QImage after = Render(*shown, row.RatioAfter, Qt::white);
        const std::unique_ptr<TRectangle> fresh = make();
        row.Change(*fresh);
        EXPECT_EQ(after, Render(*fresh, row.RatioAfter, Qt::white));
        EXPECT_NE(after, before);
    }
}

// With hit testing on, a left click raises clicked both on the rectangle itself at (150, 40) and
// on the child digit, which covers x 0..57. A right click at the same place adds nothing.
TEST(Rectangles, AHitTestRectangleRaisesClickedOnAClick) {
    TRectangle rectangle;
    rectangle.resize(180, 80);
    rectangle.SetHitTest(true);
    auto* digit = new TGlyph(&rectangle);
    digit->setGeometry(0, 0, 58, 80);
    rectangle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rectangle));
    QSignalSpy clicks(&rectangle, &TRectangle::clicked);
    QTest::mouseClick(&rectangle, Qt::LeftButton, {}, QPoint(150, 40));
    QTest::mouseClick(digit, Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_EQ(clicks.count(), 2);
    QTest::mouseClick(&rectangle, Qt::RightButton, {}, QPoint(150, 40));
    EXPECT_EQ(clicks.count(), 2);
}

// Spacers of 50, 20 and 20 come before the three buttons. Setting each margin to 30 must re-lay
// the row at once, before show: x = 30, then 30 + 48 + 30 = 108, then 108 + 48 + 30 = 186. A
// widget not in the row reports -1 and the call has no effect.
TEST(DockBar, LeftMarginsReLayTheRowAtOnceEvenBeforeItIsShown) {
    TDockBar bar;
    bar.resize(420, 48);
    auto* row = new QHBoxLayout(&bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    std::vector<QWidget*> buttons;
    for (const int margin : {50, 20, 20}) {
        row->addSpacerItem(new QSpacerItem(margin, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        auto* button = new TStyledButton(&bar);
        button->setFixedSize(48, 48);
        row->addWidget(button);
        buttons.push_back(button);
    }
    row->addStretch();
    QLabel stranger;
    bar.SetLeftMargin(&stranger, 30);
    EXPECT_EQ(bar.LeftMargin(&stranger), -1);
    for (QWidget* button : buttons) {
        bar.SetLeftMargin(button, 30);
    }
    EXPECT_EQ(buttons[0]->geometry(), QRect(30, 0, 48, 48));
    EXPECT_EQ(buttons[1]->geometry(), QRect(108, 0, 48, 48));
    EXPECT_EQ(buttons[2]->geometry(), QRect(186, 0, 48, 48));
    EXPECT_EQ(bar.LeftMargin(buttons[1]), 30);
}

// Whether each quadrant is filled for the given end angle.
struct TPieRow {
    double EndAngle;
    bool UpperRight;
    bool LowerRight;
    bool LowerLeft;
    bool UpperLeft;
};

// The sample points sit 12 px off the centre (30, 30), one per quadrant. An end angle of 90 fills
// only the upper right, so the pie starts at twelve and grows clockwise. 450 fills everything, and
// -30 fills nothing. Blue at opacity 0.7 over white leaves red at about 255 · 0.3 ≈ 77, below the
// 128 threshold.
TEST(Pie, StartsAtTwelveAndGrowsClockwise) {
    const std::vector<TPieRow> rows{
        {0, false, false, false, false},   {90, true, false, false, false},
        {180, true, true, false, false},   {270, true, true, true, false},
        {360, true, true, true, true},     {450, true, true, true, true},
        {-30, false, false, false, false},
    };
    TPie pie;
    pie.resize(60, 60);
    pie.SetColor(Qt::blue);
    pie.SetOpacity(0.7);
    for (const TPieRow& row : rows) {
        SCOPED_TRACE(row.EndAngle);
        pie.SetEndAngle(row.EndAngle);
        const QImage image = Render(pie, 1.0, Qt::white);
        const auto isBlue = [&image](int x, int y) { return qRed(image.pixel(x, y)) < 128; };
        EXPECT_EQ(isBlue(42, 18), row.UpperRight);
        EXPECT_EQ(isBlue(42, 42), row.LowerRight);
        EXPECT_EQ(isBlue(18, 42), row.LowerLeft);
        EXPECT_EQ(isBlue(18, 18), row.UpperLeft);
    }
}

// The test names index 10 as the unlit digit and index 8 as a lit one. On the 0x0F background,
// unlit must stay below 128 and lit must exceed 200.
TEST(Digits, TheUnlitDigitIsDarkAndTheLitOnesShine) {
    QObject owner;
    TGlyph digit;
    digit.resize(58, 80);
    digit.SetImageList(CreateImageList(ImageLists::Seg7, &owner));
    digit.SetImageIndex(10);
    const int unlit = Brightest(Render(digit, 1.0, QColor(0x0F, 0x0F, 0x0F)));
    digit.SetImageIndex(8);
    const int lit = Brightest(Render(digit, 1.0, QColor(0x0F, 0x0F, 0x0F)));
    EXPECT_LT(unlit, 128);
    EXPECT_GT(lit, 200);
}

// A tinted digit shows in the tint's colour, its unlit segments still dark, and untinted again
// exactly as before.
TEST(Digits, ATintShowsTheDigitInItsColourAndKeepsTheUnlitSegmentsDark) {
    // The glow is set before the tint, so the check that follows shows the tint overrides the
    // glow's crimson as well.
    QObject owner;
    TGlyph digit;
    digit.resize(58, 80);
    digit.SetImageList(CreateImageList(ImageLists::Seg7, &owner));
    digit.SetGlowColor(QColor(220, 20, 60));
    digit.SetGlowSoftness(2);
    digit.SetGlowOpacity(0.6);
    const QColor background(0x0F, 0x0F, 0x0F);
    digit.SetImageIndex(8);
    const QImage lit = Render(digit, 1.0, background);
    digit.SetTint(QColor(0x69, 0x69, 0x69));
    EXPECT_EQ(digit.Tint(), QColor(0x69, 0x69, 0x69));
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage grey = Render(digit, ratio, background);
        int brightest = 0;
        for (int y = 0; y < grey.height(); ++y) {
            for (int x = 0; x < grey.width(); ++x) {
                const QRgb pixel = grey.pixel(x, y);
                // ASSERT ends the test at the first coloured pixel, not reporting thousands of
                // them.
                ASSERT_LE(std::abs(qRed(pixel) - qGreen(pixel)), 2) << x << "," << y;
                ASSERT_LE(std::abs(qGreen(pixel) - qBlue(pixel)), 2) << x << "," << y;
                brightest = std::max(brightest, qRed(pixel));
            }
        }
        // The brightest grey is within 4 of the tint 0x69 at both ratios, so the tint sets the lit
        // segments' level rather than only desaturating them.
        EXPECT_NEAR(brightest, 0x69, 4) << ratio;
    }
    digit.SetImageIndex(10);
    EXPECT_LT(Brightest(Render(digit, 1.0, background)), 0x30);
    digit.SetImageIndex(8);
    // An invalid QColor removes the tint, which must bring back the exact untinted image.
    digit.SetTint(QColor());
    EXPECT_EQ(Render(digit, 1.0, background), lit);
}

// A digit draws its picture and glow from a cache: after each change it must show what a digit
// drawn afresh in that state shows (never the look cached for the state before), and differ from
// that earlier look.
struct TDigitChangeRow {
    const char* Name;
    std::function<void(TGlyph&)> Change;
    qreal RatioBefore;
    qreal RatioAfter;
};

// Each row works as for the rectangles, with one addition. QPixmapCache is cleared before the
// fresh digit is built, so it renders from scratch instead of taking the shown digit's cached
// look. Any cache key that misses the changed property therefore shows up as a mismatch.
TEST(Digits, ACachedLookFollowsTheValueTheColourAndTheScale) {
    const std::vector<TDigitChangeRow> rows{
        {"value", [](TGlyph& d) { d.SetImageIndex(3); }, 1.0, 1.0},
        {"value to unlit", [](TGlyph& d) { d.SetImageIndex(10); }, 2.0, 2.0},
        {"tint", [](TGlyph& d) { d.SetTint(QColor(0x69, 0x69, 0x69)); }, 1.0, 1.0},
        {"glow colour", [](TGlyph& d) { d.SetGlowColor(QColor(30, 144, 255)); }, 2.0, 2.0},
        {"glow strength", [](TGlyph& d) { d.SetGlowOpacity(0.2); }, 1.0, 1.0},
        {"size", [](TGlyph& d) { d.resize(44, 60); }, 1.0, 1.0},
        {"scale", [](TGlyph&) {}, 1.0, 2.0},
    };
    QObject owner;
    // All digits share this list. Owner outlives every digit made in the loop.
    TImageList* digits = CreateImageList(ImageLists::Seg7, &owner);
    const auto make = [digits] {
        auto digit = std::make_unique<TGlyph>();
        digit->resize(58, 80);
        digit->SetImageList(digits);
        digit->SetGlowColor(QColor(220, 20, 60));
        digit->SetGlowSoftness(2);
        digit->SetGlowOpacity(0.6);
        digit->SetImageIndex(8);
        return digit;
    };
    const QColor background(0x0F, 0x0F, 0x0F);
    for (const TDigitChangeRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::unique_ptr<TGlyph> shown = make();
        const QImage before = Render(*shown, row.RatioBefore, background);
        row.Change(*shown);
        const QImage after = Render(*shown, row.RatioAfter, background);
        QPixmapCache::clear();
        const std::unique_ptr<TGlyph> fresh = make();
        row.Change(*fresh);
        EXPECT_EQ(after, Render(*fresh, row.RatioAfter, background));
        EXPECT_NE(after, before);
    }
}

// A setter called with the value it already holds must not repaint: the status view sets every
// control about ten times a second.
struct TSetterRow {
    // Make builds the widget; SetSame sets the value it already holds, and SetOther sets a
    // different value.
    const char* Name;
    std::function<std::unique_ptr<QWidget>(QObject& owner)> Make;
    std::function<void(QWidget&)> SetSame;
    std::function<void(QWidget&)> SetOther;
};

// Counts paint events without consuming them (it returns false), so the widget still paints
// normally.
class PaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        Paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// An unchecked cast: each row applies it only to the type its own Make builds.
template <typename T> T& As(QWidget& widget) {
    return static_cast<T&>(widget);
}

TEST(Setters, ReturnWithoutRepaintWhenTheValueDoesNotChange) {
    const auto button = [](QObject& owner) {
        auto made = std::make_unique<TStyledButton>();
        made->SetImageList(CreateImageList(ImageLists::BR, &owner));
        made->SetImageIndex(4);
        return made;
    };
    // Each SetSame repeats the value Make left in place. Opacity 1.0 is the default the
    // DeviceButton tests read. The digit index -1, the pie angle 0, the scroll value 0 and the
    // bounds 0 and 100 are taken here as the widgets' starting values. The label's colour is read
    // back with TextColor.
    const std::vector<TSetterRow> rows{
        {"button image list", button,
         [](QWidget& w) { As<TStyledButton>(w).SetImageList(As<TStyledButton>(w).ImageList()); },
         [](QWidget& w) { As<TStyledButton>(w).SetImageList(nullptr); }},
        {"button image index", button, [](QWidget& w) { As<TStyledButton>(w).SetImageIndex(4); },
         [](QWidget& w) { As<TStyledButton>(w).SetImageIndex(5); }},
        {"button opacity", button, [](QWidget& w) { As<TStyledButton>(w).SetOpacity(1.0); },
         [](QWidget& w) { As<TStyledButton>(w).SetOpacity(0.5); }},
        {"button picture greyed", button,
         [](QWidget& w) { As<TStyledButton>(w).SetPictureGreyed(false); },
         [](QWidget& w) { As<TStyledButton>(w).SetPictureGreyed(true); }},
        {"lamp shade", [](QObject&) { return std::make_unique<TLamp>(); },
         [](QWidget& w) { As<TLamp>(w).SetShade(TLamp::LAMP_IN_COLOUR); },
         [](QWidget& w) { As<TLamp>(w).SetShade(TLamp::LAMP_BLANK); }},
        {"lamp fill kind", [](QObject&) { return std::make_unique<TRectangle>(); },
         [](QWidget& w) { As<TRectangle>(w).SetFillKind(TRectangle::FILL_NONE); },
         [](QWidget& w) { As<TRectangle>(w).SetFillKind(TRectangle::FILL_SOLID); }},
        {"link fill colour",
         [](QObject&) {
             auto made = std::make_unique<TRectangle>();
             made->SetFillKind(TRectangle::FILL_SOLID);
             made->SetFillColor(Qt::red);
             return made;
         },
         [](QWidget& w) { As<TRectangle>(w).SetFillColor(Qt::red); },
         [](QWidget& w) { As<TRectangle>(w).SetFillColor(Qt::green); }},
        {"digit index", [](QObject&) { return std::make_unique<TGlyph>(); },
         [](QWidget& w) { As<TGlyph>(w).SetImageIndex(-1); },
         [](QWidget& w) { As<TGlyph>(w).SetImageIndex(3); }},
        {"digit tint", [](QObject&) { return std::make_unique<TGlyph>(); },
         [](QWidget& w) { As<TGlyph>(w).SetTint(QColor()); },
         [](QWidget& w) { As<TGlyph>(w).SetTint(QColor(0x69, 0x69, 0x69)); }},
        {"pie end angle", [](QObject&) { return std::make_unique<TPie>(); },
         [](QWidget& w) { As<TPie>(w).SetEndAngle(0); },
         [](QWidget& w) { As<TPie>(w).SetEndAngle(90); }},
        {"scroll bar value", [](QObject&) { return std::make_unique<TScrollBar>(); },
         [](QWidget& w) { As<TScrollBar>(w).SetValue(0); },
         [](QWidget& w) { As<TScrollBar>(w).SetValue(30.5); }},
        {"scroll bar bounds", [](QObject&) { return std::make_unique<TScrollBar>(); },
         [](QWidget& w) {
             As<TScrollBar>(w).SetMin(0);
             As<TScrollBar>(w).SetMax(100);
         },
         [](QWidget& w) { As<TScrollBar>(w).SetMax(50); }},
        {"label text colour",
         [](QObject&) {
             auto made = std::make_unique<QLabel>("Tx");
             SetTextColor(made.get(), QColor(0x69, 0x69, 0x69));
             return made;
         },
         [](QWidget& w) { SetTextColor(&w, TextColor(&w)); },
         [](QWidget& w) { SetTextColor(&w, QColor(0xAD, 0xFF, 0x2F)); }},
    };
    for (const TSetterRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Owner is declared before the widget, so the widget is destroyed first and the image
        // lists it uses outlive it.
        QObject owner;
        std::unique_ptr<QWidget> widget = row.Make(owner);
        widget->resize(60, 40);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        // Pending paints from showing the widget are flushed before the counter is installed, so
        // they are not counted against the setter.
        QApplication::processEvents();
        PaintCounter counter;
        widget->installEventFilter(&counter);
        row.SetSame(*widget);
        QApplication::processEvents();
        EXPECT_EQ(counter.Paints, 0);
        // Changing to another value must paint. This shows the counter does see this widget's
        // paints, so the zero above is meaningful.
        row.SetOther(*widget);
        QApplication::processEvents();
        EXPECT_GT(counter.Paints, 0);
    }
}

} // namespace
