// The format, properties and set-up dialogs, driven as a user would while their exec() runs.
#include "acquisition/frm_formato_grabacion.h"
#include "acquisition/frm_inicio_simulacion.h"
#include "acquisition/frm_propiedades_aquisicion.h"
#include "ayudas_prueba.h"
#include "shell/mod_global.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LocaleFijo {
public:
    explicit LocaleFijo(const QLocale& local) { QLocale::setDefault(local); }
    ~LocaleFijo() { QLocale::setDefault(QLocale::c()); }
};

QComboBox* lista(QWidget* d, const char* nombre) {
    return hijo<QComboBox>(d, nombre);
}

// --- Format dialog ---

TEST(FormatoGrabacion, EleccionesYCancelacion) {
    struct Caso {
        int punto;
        int separacion;
        const char* esperadoPunto;
        const char* esperadoSeparacion;
    };
    const Caso casos[] = {
        {-1, -1, ",", ";"}, // untouched: the defaults
        {1, 1, ".", ","},
        {0, 1, ",", ","}, // "," twice is accepted without a warning
        {1, 0, ".", ";"},
    };
    for (const Caso& caso : casos) {
        MensajesGrabados mensajes;
        frmFormatoGrabacion dialogo;
        dialogo.setWindowTitle("Formato Lectura");
        QStringList entradasPunto, entradasSeparacion;
        QString titulo;
        alAbrirseModal([&](QWidget* d) {
            titulo = d->windowTitle();
            for (int i = 0; i < lista(d, "comPuntoDecimal")->count(); ++i) {
                entradasPunto << lista(d, "comPuntoDecimal")->itemText(i);
            }
            for (int i = 0; i < lista(d, "comSeparacion")->count(); ++i) {
                entradasSeparacion << lista(d, "comSeparacion")->itemText(i);
            }
            if (caso.punto >= 0) {
                lista(d, "comPuntoDecimal")->setCurrentIndex(caso.punto);
                lista(d, "comSeparacion")->setCurrentIndex(caso.separacion);
            }
            pulsa(d, "btnAceptar");
        });
        dialogo.exec();
        EXPECT_EQ(titulo, "Formato Lectura");
        EXPECT_EQ(entradasPunto, QStringList({",", "."}));
        EXPECT_EQ(entradasSeparacion, QStringList({";", ","}));
        EXPECT_FALSE(dialogo.bSalidaVentana);
        EXPECT_EQ(dialogo.strPuntoDecimal, caso.esperadoPunto);
        EXPECT_EQ(dialogo.strSeparacion, caso.esperadoSeparacion);
        EXPECT_TRUE(mensajes.mensajes.empty());
    }
}

TEST(FormatoGrabacion, SoloSusBotonesLoCierran) {
    frmFormatoGrabacion dialogo;
    bool abiertoTrasCierre = false, abiertoTrasEscape = false;
    alAbrirseModal([&](QWidget* d) {
        d->close();
        abiertoTrasCierre = d->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
        abiertoTrasEscape = d->isVisible();
        pulsa(d, "btnCancelar");
    });
    dialogo.exec();
    EXPECT_TRUE(abiertoTrasCierre);
    EXPECT_TRUE(abiertoTrasEscape);
    EXPECT_TRUE(dialogo.bSalidaVentana);
    EXPECT_FALSE(dialogo.isVisible());
}

// --- Properties dialog ---

TEST(PropiedadesAquisicion, MuestraLosValoresRecibidosYLosDevuelve) {
    LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    frmPropiedadesAquisicion dialogo;
    dialogo.iSegundos = 31;
    dialogo.iModoGrafico = 3;
    dialogo.dblValorMinimoFuerza = -0.5;
    dialogo.dblValorMaximoFuerza = 2.25;
    QString segundos, modo, minimo, maximo, titulo;
    int entradasSegundos = 0;
    alAbrirseModal([&](QWidget* d) {
        titulo = d->windowTitle();
        segundos = lista(d, "comSegundos")->currentText();
        entradasSegundos = lista(d, "comSegundos")->count();
        modo = lista(d, "comCanalesVisibles")->currentText();
        minimo = hijo<QLineEdit>(d, "txtMinimo")->text();
        maximo = hijo<QLineEdit>(d, "txtMaximo")->text();
        lista(d, "comSegundos")->setCurrentIndex(0);
        lista(d, "comCanalesVisibles")->setCurrentIndex(1);
        escribe(d, "txtMaximo", "3,5");
        pulsa(d, "btnAceptar");
    });
    dialogo.exec();
    EXPECT_EQ(titulo, "Propiedades de la Aquisición");
    EXPECT_EQ(segundos, "31");
    EXPECT_EQ(entradasSegundos, 31);
    EXPECT_EQ(modo, "Gráfico Fuerza, Amplitud y Frecuencia");
    EXPECT_EQ(minimo, "-0,5");
    EXPECT_EQ(maximo, "2,25");
    EXPECT_TRUE(dialogo.bSalida);
    EXPECT_EQ(dialogo.iSegundos, 1);
    EXPECT_EQ(dialogo.iModoGrafico, 1);
    EXPECT_EQ(dialogo.dblValorMinimoFuerza, -0.5);
    EXPECT_EQ(dialogo.dblValorMaximoFuerza, 3.5);
}

// A refused entry shows its message and leaves the dialog open with the texts as typed.
TEST(PropiedadesAquisicion, LimitesNoValidos) {
    LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    struct Caso {
        const char* minimo;
        const char* maximo;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"4", "3", "Error: El valor mínimo no puede ser mayor que el máximo"},
        {"abc", "", "Error: El valor máximo no es válido"},
        {"0", "2.5", "Error: El valor máximo no es válido"}, // the other locale's mark
        {"x", "5", "Error: El valor mínimo no es válido"},
    };
    for (const Caso& caso : casos) {
        MensajesGrabados mensajes;
        frmPropiedadesAquisicion dialogo;
        bool sigueAbierto = false;
        QString minimo, maximo;
        alAbrirseModal([&](QWidget* d) {
            escribe(d, "txtMinimo", caso.minimo);
            escribe(d, "txtMaximo", caso.maximo);
            pulsa(d, "btnAceptar");
            sigueAbierto = d->isVisible();
            minimo = hijo<QLineEdit>(d, "txtMinimo")->text();
            maximo = hijo<QLineEdit>(d, "txtMaximo")->text();
            d->close(); // the close box counts as cancelling
        });
        dialogo.exec();
        ASSERT_EQ(mensajes.mensajes.size(), 1u) << caso.minimo << " / " << caso.maximo;
        EXPECT_EQ(mensajes.mensajes[0].texto, QString::fromUtf8(caso.mensaje));
        EXPECT_EQ(mensajes.mensajes[0].titulo, "Error");
        EXPECT_EQ(mensajes.mensajes[0].icono, QMessageBox::Critical);
        EXPECT_TRUE(sigueAbierto);
        EXPECT_EQ(minimo, caso.minimo);
        EXPECT_EQ(maximo, caso.maximo);
        EXPECT_FALSE(dialogo.bSalida);
        EXPECT_EQ(dialogo.dblValorMinimoFuerza, 0); // untouched
        EXPECT_EQ(dialogo.dblValorMaximoFuerza, 5);
    }
}

TEST(PropiedadesAquisicion, LimitesIgualesSeAceptanYCancelarNoDevuelveNada) {
    {
        frmPropiedadesAquisicion dialogo;
        alAbrirseModal([&](QWidget* d) {
            escribe(d, "txtMinimo", "2");
            escribe(d, "txtMaximo", "2");
            pulsa(d, "btnAceptar");
        });
        dialogo.exec();
        EXPECT_TRUE(dialogo.bSalida);
        EXPECT_EQ(dialogo.dblValorMinimoFuerza, 2);
        EXPECT_EQ(dialogo.dblValorMaximoFuerza, 2);
    }
    {
        frmPropiedadesAquisicion dialogo;
        dialogo.iSegundos = 7;
        alAbrirseModal([&](QWidget* d) {
            lista(d, "comSegundos")->setCurrentIndex(20);
            pulsa(d, "btnCancelar");
        });
        dialogo.exec();
        EXPECT_FALSE(dialogo.bSalida);
        EXPECT_EQ(dialogo.iSegundos, 7);
    }
}

// --- Set-up dialog ---

class InicioSimulacion : public ::testing::Test {
protected:
    void SetUp() override { strDirectorioDatos = "/datos/Prácticas Datos/Tavex"; }
    void TearDown() override { subReiniciaGlobales(); }
};

TEST_F(InicioSimulacion, CambiarFichero) {
    FicherosGrabados ficheros("/otra/carpeta/prueba.txt");
    frmInicioSimulacion dialogo;
    dialogo.strDirectorio = strDirectorioDatos;
    dialogo.strFichero = "05_03_2008@10_05_07";
    QString directorio, fichero;
    alAbrirseModal([&](QWidget* d) {
        pulsa(d, "btnCambiar"); // prueba.txt in another folder
        ficheros.responde("/otra/prueba1234");
        pulsa(d, "btnCambiar"); // no extension: the last four characters still go
        ficheros.responde("");
        pulsa(d, "btnCambiar"); // cancelled: nothing changes
        ficheros.responde("/otra/.txt");
        pulsa(d, "btnCambiar"); // would leave no name: nothing changes
        directorio = hijo<QLabel>(d, "lblDirectorio")->text();
        fichero = hijo<QLabel>(d, "lblFichero")->text();
        pulsa(d, "btnAceptar");
    });
    dialogo.exec();
    EXPECT_EQ(directorio, "/otra");
    EXPECT_EQ(fichero, "prueba");
    EXPECT_EQ(dialogo.strDirectorio, "/otra");
    EXPECT_EQ(dialogo.strFichero, "prueba");
    EXPECT_EQ(dialogo.intSalida, 0);
    ASSERT_EQ(ficheros.peticiones.size(), 4u);
    for (const PeticionFichero& peticion : ficheros.peticiones) {
        EXPECT_TRUE(peticion.guardar);
        EXPECT_EQ(peticion.titulo, "Nombre del fichero de datos");
        EXPECT_EQ(peticion.filtro, "Grabaciones (*.txt)");
        // Always the data folder, even after another folder was chosen.
        EXPECT_EQ(peticion.carpetaInicial, strDirectorioDatos);
    }
    EXPECT_EQ(ficheros.peticiones[0].nombreInicial, "05_03_2008@10_05_07");
    EXPECT_EQ(ficheros.peticiones[1].nombreInicial, "prueba");
}

TEST_F(InicioSimulacion, AceptarSinTocarNadaYCancelar) {
    {
        frmInicioSimulacion dialogo;
        dialogo.strDirectorio = strDirectorioDatos;
        dialogo.strFichero = "nombre";
        QString titulo, minimo, maximo, segundos, modo;
        alAbrirseModal([&](QWidget* d) {
            titulo = d->windowTitle();
            minimo = hijo<QLineEdit>(d, "txtMinimo")->text();
            maximo = hijo<QLineEdit>(d, "txtMaximo")->text();
            segundos = lista(d, "comSegundos")->currentText();
            modo = lista(d, "comCanalesVisibles")->currentText();
            pulsa(d, "btnAceptar");
        });
        dialogo.exec();
        EXPECT_EQ(titulo, "Inicio de Experimento");
        EXPECT_EQ(minimo, "0");
        EXPECT_EQ(maximo, "5");
        EXPECT_EQ(segundos, "5");
        EXPECT_EQ(modo, "Gráfico Fuerza");
        EXPECT_EQ(dialogo.intSalida, 0);
        EXPECT_EQ(dialogo.intSegundos, 5);
        EXPECT_EQ(dialogo.intModoGrafico, 0);
        EXPECT_EQ(dialogo.dblValorMinimoFuerza, 0);
        EXPECT_EQ(dialogo.dblValorMaximoFuerza, 5);
        EXPECT_EQ(dialogo.strFichero, "nombre");
    }
    for (const bool cajaCierre : {false, true}) {
        frmInicioSimulacion dialogo;
        alAbrirseModal([&](QWidget* d) {
            if (cajaCierre) {
                d->close();
            } else {
                pulsa(d, "btnCancelar");
            }
        });
        dialogo.exec();
        EXPECT_EQ(dialogo.intSalida, 1) << cajaCierre;
    }
}

TEST_F(InicioSimulacion, MensajesDeValidacion) {
    MensajesGrabados mensajes;
    frmInicioSimulacion dialogo;
    bool abierto = false;
    alAbrirseModal([&](QWidget* d) {
        escribe(d, "txtMinimo", "");
        escribe(d, "txtMaximo", "letras");
        pulsa(d, "btnAceptar");
        escribe(d, "txtMaximo", "1");
        pulsa(d, "btnAceptar");
        escribe(d, "txtMinimo", "2");
        pulsa(d, "btnAceptar");
        abierto = d->isVisible();
        escribe(d, "txtMinimo", "1");
        pulsa(d, "btnAceptar"); // equal limits
    });
    dialogo.exec();
    EXPECT_EQ(mensajes.textos(),
              (std::vector<QString>{"Error: El valor máximo no es válido",
                                    "Error: El valor mínimo no es válido",
                                    "Error: El valor mínimo no puede ser mayor que el máximo"}));
    EXPECT_TRUE(abierto);
    EXPECT_EQ(dialogo.intSalida, 0);
    EXPECT_EQ(dialogo.dblValorMinimoFuerza, 1);
    EXPECT_EQ(dialogo.dblValorMaximoFuerza, 1);
}

} // namespace
