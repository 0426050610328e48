#pragma once
// A drawing of signal paths made of straight lines that are switched on (drawn
// black) or off (drawn grey) one by one; the controls of the page lie over it.
#include <vector>

#include <QLine>
#include <QWidget>

class CSignalPathView : public QWidget {
public:
    explicit CSignalPathView(QWidget* parent);

    // A line, in the widget's pixels; its position is its number.
    int AddLine(const QLine& line);
    void SetOn(int line, bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line {
        QLine geometry;
        bool on = false;
    };
    std::vector<Line> m_lines;
};
