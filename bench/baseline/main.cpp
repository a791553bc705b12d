// The baseline for the side-by-side comparison: a plain Qt main window with a menu, a
// drop-down, three line edits, a status bar and a 10 ms precise timer that writes a field
// only when its text changes. It reports its first paint and tick durations the same way
// the calculator does (WILKS_FIRST_PAINT_REPORT, WILKS_TICK_STATS).
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

bool Asked(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && *value != '0';
}

class Application : public QApplication {
public:
    using QApplication::QApplication;
    QWidget* main = nullptr;
    bool report = Asked("WILKS_FIRST_PAINT_REPORT");

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!report || reported_)
            return QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint && main != nullptr && receiver->isWidgetType() &&
            (receiver == main || main->isAncestorOf(static_cast<QWidget*>(receiver))))
            seen_ = true;
        ++depth_;
        const bool result = QApplication::notify(receiver, event);
        if (--depth_ == 0 && seen_) {
            reported_ = true;
            timespec now;
            clock_gettime(CLOCK_REALTIME, &now);
            std::fprintf(stderr, "first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stderr);
        }
        return result;
    }

private:
    bool reported_ = false, seen_ = false;
    int depth_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QMainWindow window;
    app.main = &window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("Файл"));
    QObject::connect(file->addAction(QStringLiteral("Выход")), &QAction::triggered, &window, &QWidget::close);
    window.menuBar()->addMenu(QStringLiteral("Настройки"))->addAction(QStringLiteral("Точность"));
    window.menuBar()->addAction(QStringLiteral("О программе"));
    auto* client = new QWidget(&window);
    auto* sex = new QComboBox(client);
    sex->addItems({QStringLiteral("МУЖ"), QStringLiteral("ЖЕН")});
    sex->setGeometry(6, 26, 52, 18);
    auto* weight = new QLineEdit(client);
    weight->setGeometry(70, 26, 71, 19);
    auto* total = new QLineEdit(client);
    total->setGeometry(154, 26, 58, 19);
    auto* score = new QLineEdit(client);
    score->setReadOnly(true);
    score->setGeometry(224, 26, 103, 19);
    window.setCentralWidget(client);
    auto* status = new QLabel;
    window.statusBar()->addWidget(status, 1);
    window.setFixedSize(346, 90);
    window.move(445, 384);

    const bool stats = Asked("WILKS_TICK_STATS");
    const std::size_t toReport = stats ? std::strtoul(std::getenv("WILKS_TICK_STATS"), nullptr, 10) : 0;
    std::vector<double> ticks;
    const auto report = [&] {
        std::vector<double> sorted = ticks;
        std::sort(sorted.begin(), sorted.end());
        std::fprintf(stderr, "ticks %zu p50 %.1f us p99 %.1f us max %.1f us\n", sorted.size(), sorted[sorted.size() / 2],
                     sorted[static_cast<std::size_t>(0.99 * (sorted.size() - 1))], sorted.back());
        std::fflush(stderr);
    };
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto start = std::chrono::steady_clock::now();
        const QString text = weight->text().size() + total->text().size() > 0 ? QStringLiteral("ОК") : QStringLiteral("—");
        if (status->text() != text)
            status->setText(text);
        if (score->text() != total->text())
            score->setText(total->text());
        if (stats) {
            ticks.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            if (ticks.size() == toReport)
                report();
        }
    });
    timer.start(10);
    window.show();
    const int code = app.exec();
    if (stats && !ticks.empty() && ticks.size() < toReport)
        report();
    return code;
}
