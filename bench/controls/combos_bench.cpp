// The combo box family against Qt's own combo box with its completer, on
// 100,000 items: a key typed into the edit part, a key typed into a list-only
// box, opening the list; the font combo box filling with every family; the
// open colour list painting.
#include "benchapplication.h"

#include "controls/combos/fccolorcombobox.h"
#include "controls/combos/fccombobox.h"
#include "controls/combos/fcfontcombobox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace tw::controls::bench {
namespace {

constexpr int kItems = 100000;

// Items "Item 000000" on, and one "Zebra" last: a typed z searches them all.
QStringList ManyItems()
{
    QStringList items;
    items.reserve(kItems);
    for (int i = 0; i < kItems - 1; ++i)
        items << QStringLiteral("Item %1").arg(i, 6, 10, QLatin1Char('0'));
    items << QStringLiteral("Zebra");
    return items;
}

void TypeZ(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QApplication::sendEvent(target, &press);
}

std::unique_ptr<TFcComboBox> OurBox(TComboBoxStyle style)
{
    FixedFontApp();
    auto box = std::make_unique<TFcComboBox>();
    box->SetStyle(style);
    box->SetBeepOnInvalidKey(false);
    box->addItems(ManyItems());
    box->setCurrentIndex(-1);
    box->resize(200, 22);
    box->show();
    return box;
}

std::unique_ptr<QComboBox> QtBox(bool editable)
{
    FixedFontApp();
    auto box = std::make_unique<QComboBox>();
    box->setEditable(editable);
    box->addItems(ManyItems());
    box->setCurrentIndex(-1);
    box->resize(200, 22);
    box->show();
    return box;
}

// The box in an active window with the focus, as a user types into it.
void Focus(QWidget* box)
{
    box->activateWindow();
    box->setFocus();
    QApplication::processEvents();
}

void BM_CompletionKey_Ours(benchmark::State& state)
{
    auto box = OurBox(csDropDown);
    Focus(box.get());
    box->FindClosest(QStringLiteral("z"));  // the folded texts are built once
    for (auto _ : state) {
        state.PauseTiming();
        box->ForceText(QString());
        box->ClearSearchString();
        state.ResumeTiming();
        TypeZ(box.get());
    }
    // Qt's inline completion keeps the typed letter's case.
    if (box->currentText().compare(QStringLiteral("Zebra"), Qt::CaseInsensitive) != 0)
        state.SkipWithError("the key did not complete");
}
BENCHMARK(BM_CompletionKey_Ours)->Unit(benchmark::kMicrosecond);

void BM_CompletionKey_QtCompleter(benchmark::State& state)
{
    auto box = QtBox(true);
    Focus(box.get());
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    for (auto _ : state) {
        state.PauseTiming();
        box->lineEdit()->clear();
        state.ResumeTiming();
        TypeZ(box.get());
    }
    // Qt's inline completion keeps the typed letter's case.
    if (box->currentText().compare(QStringLiteral("Zebra"), Qt::CaseInsensitive) != 0)
        state.SkipWithError("the key did not complete");
}
BENCHMARK(BM_CompletionKey_QtCompleter)->Unit(benchmark::kMicrosecond);

void BM_ListSearchKey_Ours(benchmark::State& state)
{
    auto box = OurBox(csDropDownList);
    box->FindClosest(QStringLiteral("z"));
    for (auto _ : state) {
        state.PauseTiming();
        box->ClearSearchString();
        state.ResumeTiming();
        TypeZ(box.get());
    }
    if (box->currentIndex() != kItems - 1)
        state.SkipWithError("the key found nothing");
}
BENCHMARK(BM_ListSearchKey_Ours)->Unit(benchmark::kMicrosecond);

void BM_ListSearchKey_Qt(benchmark::State& state)
{
    auto box = QtBox(false);
    for (auto _ : state) {
        state.PauseTiming();
        box->setCurrentIndex(0);
        // Qt forgets its search after the double-click interval.
        box->view()->keyboardSearch(QString());
        state.ResumeTiming();
        TypeZ(box.get());
    }
}
BENCHMARK(BM_ListSearchKey_Qt)->Unit(benchmark::kMicrosecond);

void BM_OpenList_Ours(benchmark::State& state)
{
    auto box = OurBox(csDropDownList);
    box->setCurrentIndex(kItems / 2);
    for (auto _ : state) {
        box->showPopup();
        QApplication::processEvents();
        state.PauseTiming();
        box->hidePopup();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenList_Ours)->Unit(benchmark::kMillisecond);

void BM_OpenList_Qt(benchmark::State& state)
{
    auto box = QtBox(false);
    box->setCurrentIndex(kItems / 2);
    for (auto _ : state) {
        box->showPopup();
        QApplication::processEvents();
        state.PauseTiming();
        box->hidePopup();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenList_Qt)->Unit(benchmark::kMillisecond);

void BM_FontComboFill(benchmark::State& state)
{
    FixedFontApp();
    TFcFontComboBox box;
    for (auto _ : state)
        box.LoadFonts();
    state.counters["families"] = box.count();
}
BENCHMARK(BM_FontComboFill)->Unit(benchmark::kMillisecond);

void BM_ColourListPaint(benchmark::State& state)
{
    FixedFontApp();
    TFcColorComboBox box;
    box.resize(200, 22);
    box.show();
    box.showPopup();
    QApplication::processEvents();
    QWidget* list = box.view()->viewport();
    QImage image(list->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        list->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    box.hidePopup();
}
BENCHMARK(BM_ColourListPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw::controls::bench
