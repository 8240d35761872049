// A press delivered while some work runs, the way an impatient user's second click arrives: a
// timer looks every millisecond whether the work is under way (the work runs the event loop while
// it waits, so the timer fires inside it) and then makes the press, once.
#pragma once

#include <QTimer>

#include <functional>

class PulsacionDurante {
public:
    PulsacionDurante(std::function<bool()> enCurso, std::function<void()> pulsa)
        : enCurso_(std::move(enCurso)), pulsa_(std::move(pulsa)) {
        temporizador_.setInterval(1);
        QObject::connect(&temporizador_, &QTimer::timeout, [this] {
            if (!hecha_ && enCurso_()) {
                hecha_ = true;
                temporizador_.stop();
                pulsa_();
            }
        });
        temporizador_.start();
    }

    // Whether the press was made while the work was under way.
    bool hecha() const { return hecha_; }

private:
    std::function<bool()> enCurso_;
    std::function<void()> pulsa_;
    QTimer temporizador_;
    bool hecha_ = false;
};
