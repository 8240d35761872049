// Answering the program's modal dialogs from a test: the action runs once the dialog is up.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace prueba {

// Runs accion on the next modal dialog that appears (checked every few milliseconds, for at most
// about five seconds). The action is expected to close the dialog: one it leaves open is a failure
// of the test, and the dialog is then ended here so that the code that showed it goes on instead
// of waiting for ever.
inline void alAparecerModal(std::function<void(QDialog*)> accion) {
    auto* temporizador = new QTimer;
    auto intentos = std::make_shared<int>(0);
    temporizador->setInterval(5);
    QObject::connect(temporizador, &QTimer::timeout, [temporizador, accion, intentos] {
        auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialogo == nullptr && ++*intentos < 1000) {
            return;
        }
        temporizador->stop();
        temporizador->deleteLater();
        if (dialogo != nullptr) {
            accion(dialogo);
            if (dialogo->isVisible()) {
                ADD_FAILURE() << "the dialog \"" << dialogo->windowTitle().toStdString()
                              << "\" is still open after it was answered";
                dialogo->done(QDialog::Rejected);
            }
        }
    });
    temporizador->start();
}

// Selects the entry with the given text in a combo box of the dialog; false when either is missing.
inline bool eligeEntrada(QDialog* dialogo, const char* combo, const QString& texto) {
    auto* lista = dialogo->findChild<QComboBox*>(QString::fromLatin1(combo));
    if (lista == nullptr || lista->findText(texto) < 0) {
        return false;
    }
    lista->setCurrentIndex(lista->findText(texto));
    return true;
}

inline void pulsa(QDialog* dialogo, const char* boton) {
    if (auto* b = dialogo->findChild<QPushButton*>(QString::fromLatin1(boton))) {
        b->click();
    }
}

} // namespace prueba
