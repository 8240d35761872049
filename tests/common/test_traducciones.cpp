// Qt's own texts read Spanish in the tests' application, as in the program: both load Qt's Spanish
// catalogue at start-up (fntCargaTraduccionesQt), so nothing is loaded here. Standard buttons of
// message boxes and button boxes, and the file dialog.
#include "common/dialogos.h"
#include "shell/ventana_hija_prueba.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString sinAmpersand(QString texto) {
    return texto.remove(QLatin1Char('&'));
}

} // namespace

// The program's message boxes (the save prompt asks OK/Cancel, the exit question Yes/No), shown for
// real and answered by a click on the button the user reads.
TEST(TraduccionesQt, TheProgramsMessageBoxesHaveSpanishButtons) {
    struct Caso {
        QMessageBox::StandardButtons botones;
        QStringList esperados;
        QString pulsado;
        QMessageBox::StandardButton respuesta;
    };
    const Caso casos[] = {
        {QMessageBox::Ok | QMessageBox::Cancel,
         {"Aceptar", "Cancelar"},
         "Cancelar",
         QMessageBox::Cancel},
        {QMessageBox::Yes | QMessageBox::No, {"Sí", "No"}, "Sí", QMessageBox::Yes},
    };
    subFijaRespuestaMensaje(nullptr);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.pulsado.toStdString());
        QStringList vistos;
        bool pulsado = false;
        // The user reads the box once it is up, and clicks.
        QTimer usuario;
        usuario.setInterval(5);
        QObject::connect(&usuario, &QTimer::timeout, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (caja == nullptr) {
                return;
            }
            usuario.stop();
            for (QAbstractButton* boton : caja->buttons()) {
                vistos << sinAmpersand(boton->text());
            }
            for (QAbstractButton* boton : caja->buttons()) {
                if (sinAmpersand(boton->text()) == caso.pulsado) {
                    pulsado = true;
                    QTest::mouseClick(boton, Qt::LeftButton);
                    return;
                }
            }
            caja->done(QMessageBox::NoButton); // nothing to click: end the box, the test fails
        });
        usuario.start();
        PeticionMensaje peticion;
        peticion.icono = QMessageBox::Question;
        peticion.titulo = QStringLiteral("Orvanto");
        peticion.texto = QStringLiteral("¿Desea continuar?");
        peticion.botones = caso.botones;
        const QMessageBox::StandardButton respuesta = fntMensaje(peticion);
        vistos.sort();
        QStringList esperados = caso.esperados;
        esperados.sort();
        EXPECT_EQ(vistos, esperados);
        EXPECT_TRUE(pulsado);
        EXPECT_EQ(respuesta, caso.respuesta);
    }
}

TEST(TraduccionesQt, ButtonBoxesReadSpanish) {
    struct Caso {
        QDialogButtonBox::StandardButton boton;
        const char* texto;
    };
    const Caso casos[] = {
        {QDialogButtonBox::Ok, "Aceptar"},   {QDialogButtonBox::Cancel, "Cancelar"},
        {QDialogButtonBox::Yes, "Sí"},       {QDialogButtonBox::No, "No"},
        {QDialogButtonBox::Save, "Guardar"}, {QDialogButtonBox::Close, "Cerrar"},
    };
    QDialogButtonBox caja;
    for (const Caso& caso : casos) {
        caja.addButton(caso.boton);
    }
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        ASSERT_NE(caja.button(caso.boton), nullptr);
        EXPECT_EQ(sinAmpersand(caja.button(caso.boton)->text()), QString::fromUtf8(caso.texto));
    }
}

// Qt's own file dialog (the one the program falls back on where the desktop has none): its accept
// and cancel buttons, found through its button box.
TEST(TraduccionesQt, FileDialogButtonsReadSpanish) {
    struct Caso {
        QFileDialog::AcceptMode modo;
        const char* aceptar;
    };
    for (const Caso caso :
         {Caso{QFileDialog::AcceptOpen, "Abrir"}, Caso{QFileDialog::AcceptSave, "Guardar"}}) {
        SCOPED_TRACE(caso.aceptar);
        QFileDialog dialogo;
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setAcceptMode(caso.modo);
        auto* botones = dialogo.findChild<QDialogButtonBox*>();
        ASSERT_NE(botones, nullptr);
        QStringList aceptar;
        QStringList cancelar;
        for (QAbstractButton* boton : botones->buttons()) {
            if (botones->buttonRole(boton) == QDialogButtonBox::AcceptRole) {
                aceptar << sinAmpersand(boton->text());
            } else if (botones->buttonRole(boton) == QDialogButtonBox::RejectRole) {
                cancelar << sinAmpersand(boton->text());
            }
        }
        EXPECT_EQ(aceptar, QStringList{QString::fromUtf8(caso.aceptar)});
        EXPECT_EQ(cancelar, QStringList{QStringLiteral("Cancelar")});
    }
}

// Only texts change: numbers still follow the program's default locale (C in the tests).
TEST(TraduccionesQt, NumbersKeepTheProgramsLocale) {
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
}
