// The list boxes' costs beside Qt's own QListWidget, in the same run, on
// 100,000 items: one type-ahead key (Qt's keyboard search against ours) and
// the second key of a search to its moved selection painted (ours alone, at
// 10,000 items too), a page of scrolling with its repaint, and measuring the
// widest item for the horizontal extent; then saving and loading the states
// of a 10,000-item check list, and handing a message for 100 recipients to a
// provider that does nothing.

#include "controls/lists/fcchecklist.h"
#include "controls/lists/fclistbox.h"
#include "controls/mail/fcsendmessage.h"
#include "benchapplication.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

using namespace tw::controls;

constexpr int kItems = 100000;

QApplication& App()
{
    return bench::FixedFontApp();
}

// Customer-file-like names, in order, so that later letters lie far down.
QStringList Names(int count)
{
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("%1 Harbour Street %2.qbw")
                     .arg(QChar(u'A' + i * 26 / count))
                     .arg(i, 6, 10, QChar(u'0'));
    return names;
}

template <typename List>
void Fill(List& list, int count)
{
    list.addItems(Names(count));
    list.resize(300, 400);
    list.show();
    QApplication::processEvents();
}

// One key that narrows the search to an item near the end ("Z", then "Zz"
// finds nothing and leaves it), typed again and again.
void BM_TypeAheadKey_QListWidget(benchmark::State& state)
{
    App();
    QListWidget list;
    Fill(list, kItems);
    for (auto _ : state) {
        list.keyboardSearch(QStringLiteral("Z"));
        benchmark::DoNotOptimize(list.currentRow());
        list.keyboardSearch(QString());
    }
}
BENCHMARK(BM_TypeAheadKey_QListWidget)->Unit(benchmark::kMicrosecond);

void BM_TypeAheadKey_TFcListBox(benchmark::State& state)
{
    App();
    TFcListBox list;
    Fill(list, kItems);
    for (auto _ : state) {
        list.TypeAhead().KeyChar(QChar(u'Z'));
        benchmark::DoNotOptimize(list.ItemIndex());
        list.ClearSearchString();
    }
}
BENCHMARK(BM_TypeAheadKey_TFcListBox)->Unit(benchmark::kMicrosecond);

// The second key of a search, typed through the shown list, to the moved
// selection painted, at 10,000 and 100,000 items. The first key ("h") finds
// the top item; the second ("i") extends the text to "hi", which only the last
// item begins with, so the search passes every item and the list scrolls to
// the bottom. Before each round, outside the time, Home forgets the text and
// the first key finds the top item at once, as a user starts a search again:
// a round costs little more than the key it times.
QStringList StreetThenRoad(int count)
{
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count - 1; ++i)
        names << QStringLiteral("Harbour Street %1.qbw").arg(i, 6, 10, QChar(u'0'));
    names << QStringLiteral("Hill Road %1.qbw").arg(count - 1, 6, 10, QChar(u'0'));
    return names;
}

void BM_TypeAheadSecondKey_TFcListBox(benchmark::State& state)
{
    App();
    TFcListBox list;
    const int items = static_cast<int>(state.range(0));
    list.addItems(StreetThenRoad(items));
    list.resize(300, 400);
    list.show();
    list.setFocus();
    QApplication::processEvents();
    const auto press = [&list](Qt::Key key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&list, &event);
    };
    for (auto _ : state) {
        state.PauseTiming();
        press(Qt::Key_Home, QString());
        press(Qt::Key_H, QStringLiteral("h"));
        QApplication::processEvents();
        state.ResumeTiming();
        press(Qt::Key_I, QStringLiteral("i"));
        QApplication::processEvents();
        state.PauseTiming();
        if (list.SearchText() != QStringLiteral("hi") || list.ItemIndex() != items - 1) {
            state.SkipWithError("the second key did not find the last item");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeAheadSecondKey_TFcListBox)->Arg(10000)->Arg(kItems)->Unit(benchmark::kMicrosecond);

// A page down and its repaint, back and forth through the middle.
template <typename List>
void PageScroll(benchmark::State& state, List& list)
{
    Fill(list, kItems);
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = list.verticalScrollBar();
    bar->setValue(kItems / 2);
    int direction = 1;
    for (auto _ : state) {
        bar->setValue(bar->value() + direction * bar->pageStep());
        direction = -direction;
        list.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PageScroll_QListWidget(benchmark::State& state)
{
    App();
    QListWidget list;
    list.setUniformItemSizes(true);
    PageScroll(state, list);
}
BENCHMARK(BM_PageScroll_QListWidget)->Unit(benchmark::kMillisecond);

void BM_PageScroll_TFcListBox(benchmark::State& state)
{
    App();
    TFcListBox list;
    PageScroll(state, list);
}
BENCHMARK(BM_PageScroll_TFcListBox)->Unit(benchmark::kMillisecond);

// The widest item: Qt lays out every item for its contents width; the list
// box measures every text for its extent.
void BM_HorzExtent_QListWidget(benchmark::State& state)
{
    App();
    QListWidget list;
    Fill(list, kItems);
    for (auto _ : state) {
        list.doItemsLayout();
        benchmark::DoNotOptimize(list.horizontalScrollBar()->maximum());
    }
}
BENCHMARK(BM_HorzExtent_QListWidget)->Unit(benchmark::kMillisecond);

void BM_HorzExtent_TFcListBox(benchmark::State& state)
{
    App();
    TFcListBox list;
    Fill(list, kItems);
    list.SetHorzScrollBar(true);
    for (auto _ : state) {
        list.AdjustHorzExtent();
        benchmark::DoNotOptimize(list.HorzExtent());
    }
}
BENCHMARK(BM_HorzExtent_TFcListBox)->Unit(benchmark::kMillisecond);

void BM_CheckListSaveLoad10000(benchmark::State& state)
{
    App();
    TFcCheckList list;
    int n = 0;
    for (const QString& name : Names(10000)) {
        list.AddEx(name, n % 3 == 0, n % 7 != 0);
        ++n;
    }
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        list.SaveToStream(buffer);
        buffer.seek(0);
        list.LoadFromStream(buffer);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_CheckListSaveLoad10000)->Unit(benchmark::kMillisecond);

class NullProvider : public TFcMapiProvider {
public:
    int Logon(std::uintptr_t, const QString&, const QString&, std::uint32_t, std::uint32_t,
              MapiSession& session) override
    {
        session = 1;
        return 0;
    }
    int Logoff(MapiSession, std::uintptr_t, std::uint32_t, std::uint32_t) override { return 0; }
    int ResolveName(MapiSession, std::uintptr_t, const QString& name, std::uint32_t, std::uint32_t,
                    MapiRecipDesc*& recip) override
    {
        recip = new MapiRecipDesc{0, 0, name, name, {}};
        return 0;
    }
    int SendMail(MapiSession, std::uintptr_t, const MapiMessage& message, std::uint32_t,
                 std::uint32_t) override
    {
        benchmark::DoNotOptimize(message.RecipCount);
        return 0;
    }
    int FreeBuffer(MapiRecipDesc* memory) override
    {
        delete memory;
        return 0;
    }
};

void BM_Send100Recipients(benchmark::State& state)
{
    NullProvider provider;
    TFcSendMessage sender(provider);
    sender.Review = false;
    QStringList to;
    for (int i = 0; i < 100; ++i)
        to << QStringLiteral("person%1@example.com").arg(i);
    sender.SetToRecipients(to);
    sender.SetMailMessage({QStringLiteral("The schedule for next week is attached.")});
    sender.SetAttachments({QStringLiteral("/tmp/schedule.pdf")});
    for (auto _ : state)
        sender.Send();
}
BENCHMARK(BM_Send100Recipients)->Unit(benchmark::kMicrosecond);

}  // namespace
