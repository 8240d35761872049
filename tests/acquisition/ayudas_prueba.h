// Helpers of the acquisition tests: answering message boxes and file dialogs, and driving modal
// dialogs while their exec() runs.
#pragma once

#include "common/dialogos.h"
#include "support/esperas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Records every message box and answers it with a fixed button; the real dialogs come back when
// it goes out of scope.
class MensajesGrabados {
public:
    explicit MensajesGrabados(QMessageBox::StandardButton respuesta = QMessageBox::Ok)
        : respuesta_(respuesta) {
        subFijaRespuestaMensaje([this](const PeticionMensaje& peticion) {
            mensajes.push_back(peticion);
            return respuesta_;
        });
    }
    ~MensajesGrabados() { subFijaRespuestaMensaje(nullptr); }
    void responde(QMessageBox::StandardButton respuesta) { respuesta_ = respuesta; }
    std::vector<QString> textos() const {
        std::vector<QString> t;
        for (const auto& m : mensajes) {
            t.push_back(m.texto);
        }
        return t;
    }
    std::vector<PeticionMensaje> mensajes;

private:
    QMessageBox::StandardButton respuesta_;
};

// Answers file dialogs with a fixed path (empty = cancelled), recording each request.
class FicherosGrabados {
public:
    explicit FicherosGrabados(QString ruta) : ruta_(std::move(ruta)) {
        subFijaRespuestaFichero([this](const PeticionFichero& peticion) {
            peticiones.push_back(peticion);
            return ruta_;
        });
    }
    ~FicherosGrabados() { subFijaRespuestaFichero(nullptr); }
    void responde(QString ruta) { ruta_ = std::move(ruta); }
    std::vector<PeticionFichero> peticiones;

private:
    QString ruta_;
};

// Runs accion on the next modal dialog to appear (once its exec() is running). Call before the
// code that shows the dialog. The timer gives up after a few seconds so that a test whose dialog
// never appears fails instead of hanging. It belongs to the application: its deleteLater() comes
// from inside the dialog's exec(), and a test that ends without running the event loop again
// never gets to it.
inline void alAbrirseModal(std::function<void(QWidget*)> accion, QWidget* distintoDe = nullptr) {
    auto* temporizador = new QTimer(QCoreApplication::instance());
    auto intentos = std::make_shared<int>(0);
    QObject::connect(temporizador, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal != nullptr && modal != distintoDe && modal->isVisible()) || ++*intentos > 500) {
            temporizador->stop();
            temporizador->deleteLater();
            if (modal != nullptr && modal != distintoDe) {
                accion(modal);
            }
        }
    });
    temporizador->start(10);
}

template <typename T> T* hijo(QWidget* ventana, const char* nombre) {
    return ventana->findChild<T*>(QString::fromLatin1(nombre));
}

inline void pulsa(QWidget* ventana, const char* boton) {
    hijo<QPushButton>(ventana, boton)->click();
}

inline void escribe(QWidget* ventana, const char* texto, const QString& valor) {
    hijo<QLineEdit>(ventana, texto)->setText(valor);
}
