#pragma once

#include <QByteArray>
#include <QPoint>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/choices/fcglyphbutton.h"
#include "reports/printpreview.h"
#include "reports/reportinputs.h"
#include "schedule/visualize/visualizepage.h"

namespace tw::reports::testing {

// The report the Visualize page's Print button's dialog makes, as a user gets
// it: Print clicked, the chart type's radio item (its name) clicked, the
// report made and the dialog closed. beforeChoosing works the open dialog
// first (the page format, say), afterChoosing once the chart type is chosen
// (the boxes it enables). Empty when the dialog does not open.
inline QByteArray PrintedFromVisualize(app::TMainScreen& window, const char* item, ChartType expected,
                                       const std::function<void(TPrintPreview*)>& beforeChoosing = {},
                                       const std::function<void(TPrintPreview*)>& afterChoosing = {})
{
    QWidget* print = window.Features().Visualize->Page()->PrintPreviewButton();
    QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
    TPrintPreview* dialog = window.Features().Printing->Dialog();
    EXPECT_NE(dialog, nullptr) << "the print dialog opened";
    if (!dialog)
        return {};
    if (beforeChoosing)
        beforeChoosing(dialog);
    auto* radio = dialog->findChild<controls::TFcRadioButton*>(item);
    EXPECT_NE(radio, nullptr) << item;
    if (!radio)
        return {};
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    EXPECT_EQ(dialog->ChartTypeIndex(), expected);
    if (afterChoosing)
        afterChoosing(dialog);
    const PdfResult pdf = dialog->ChosenReportPdf();
    dialog->close();
    EXPECT_TRUE(pdf.Ok()) << pdf.Message.toStdString();
    return pdf.Pdf;
}

}  // namespace tw::reports::testing
