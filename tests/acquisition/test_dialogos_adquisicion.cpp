// The format, properties and set-up dialogs, driven as a user would while their exec() runs.
#include "widgets/frm_formato_grabacion.h"
#include "acquisition/frm_inicio_simulacion.h"
#include "widgets/frm_propiedades_aquisicion.h"
#include "ayudas_prueba.h"
#include "common/mod_global.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

namespace {

// Sets the default locale for the scope and restores C on leaving it, even when an ASSERT returns
// early from the test.
class LocaleFijo {
public:
    explicit LocaleFijo(const QLocale& local) { QLocale::setDefault(local); }
    ~LocaleFijo() { QLocale::setDefault(QLocale::c()); }
};

QComboBox* lista(QWidget* d, const char* nombre) {
    return hijo<QComboBox>(d, nombre);
}

// Collects the texts of every entry of the named combo, in index order.
QStringList entradas(QWidget* d, const char* nombre) {
    QStringList textos;
    for (int i = 0; i < lista(d, nombre)->count(); ++i) {
        textos << lista(d, nombre)->itemText(i);
    }
    return textos;
}

// Runs accion on the next modal dialog, which the action is expected to close: a dialog it leaves
// open is a failure of the test, and is then ended here so that its exec() returns instead of
// waiting for ever.
void responde(std::function<void(QWidget*)> accion) {
    alAbrirseModal([accion](QWidget* d) {
        accion(d);
        // This check runs after the action returns. done() is used because close() and Escape may
        // leave a dialog open, as SoloSusBotonesLoCierran shows for the format dialog.
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog \"" << d->windowTitle().toStdString()
                          << "\" is still open after it was answered";
            // Only a QDialog has done(); a widget of another kind is reported and left as it is.
            if (auto* dialogo = qobject_cast<QDialog*>(d)) {
                dialogo->done(QDialog::Rejected);
            }
        }
    });
}

// The order is the mode number: mode n is entry n in both the set-up and properties dialogs, as
// ListasDeModos checks.
const QStringList kModos = {"Gráfico Fuerza", "Gráfico Fuerza y Amplitud",
                            "Gráfico Fuerza y Frecuencia",
                            "Gráfico Fuerza, Amplitud y Frecuencia"};

// --- Format dialog ---

TEST(FormatoGrabacion, EleccionesYCancelacion) {
    // punto and separacion are indices into the decimal mark and separator combos, with -1 meaning
    // both are left as they opened. The two strings are what the dialog should hand back.
    struct Caso {
        int punto;
        int separacion;
        const char* esperadoPunto;
        const char* esperadoSeparacion;
    };
    // For example {1, 0} picks entry 1 of the decimal list, ".", and entry 0 of the separator
    // list, ";".
    const Caso casos[] = {
        {-1, -1, ",", ";"}, // untouched: the defaults
        {1, 1, ".", ","},
        {0, 1, ",", ","}, // "," twice is accepted without a warning
        {1, 0, ".", ";"},
    };
    for (const Caso& caso : casos) {
        // Collects any message box shown while this iteration runs; accepting any of these pairs
        // must raise none.
        MensajesGrabados mensajes;
        frmFormatoGrabacion dialogo;
        // The title set by the caller is kept when the dialog is shown.
        dialogo.setWindowTitle("Formato Lectura");
        QStringList entradasPunto, entradasSeparacion;
        QString titulo;
        responde([&](QWidget* d) {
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
        // After Aceptar bSalidaVentana is false; Cancelar sets it to true, as the next test
        // checks.
        EXPECT_FALSE(dialogo.bSalidaVentana);
        EXPECT_EQ(dialogo.strPuntoDecimal, caso.esperadoPunto);
        EXPECT_EQ(dialogo.strSeparacion, caso.esperadoSeparacion);
        EXPECT_TRUE(mensajes.mensajes.empty());
    }
}

// Neither the close box nor Escape ends the format dialog. Only btnCancelar closes it, and that
// sets bSalidaVentana.
TEST(FormatoGrabacion, SoloSusBotonesLoCierran) {
    frmFormatoGrabacion dialogo;
    bool abiertoTrasCierre = false, abiertoTrasEscape = false;
    responde([&](QWidget* d) {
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

// A reader sets the file's own format before showing the dialog: it opens with it chosen, and the
// user may still choose another.
TEST(FormatoGrabacion, AbreConElFormatoQueSeLeDa) {
    struct Caso {
        const char* punto;
        const char* separacion;
        int cambiaPunto; // -1 leaves the list as it opened
        const char* esperadoPunto;
        const char* esperadoSeparacion;
    };
    const Caso casos[] = {
        {".", ",", -1, ".", ","},
        {",", ",", -1, ",", ","},
        {".", ";", -1, ".", ";"},
        {".", ",", 0, ",", ","},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.punto) + caso.separacion);
        frmFormatoGrabacion dialogo;
        dialogo.setWindowTitle("Formato Lectura");
        // Strings set before exec() choose the entries the lists open on, and after Aceptar the
        // fields hold whatever was chosen.
        dialogo.strPuntoDecimal = caso.punto;
        dialogo.strSeparacion = caso.separacion;
        QString punto, separacion;
        responde([&](QWidget* d) {
            punto = lista(d, "comPuntoDecimal")->currentText();
            separacion = lista(d, "comSeparacion")->currentText();
            if (caso.cambiaPunto >= 0) {
                lista(d, "comPuntoDecimal")->setCurrentIndex(caso.cambiaPunto);
            }
            pulsa(d, "btnAceptar");
        });
        dialogo.exec();
        EXPECT_EQ(punto, caso.punto);
        EXPECT_EQ(separacion, caso.separacion);
        EXPECT_FALSE(dialogo.bSalidaVentana);
        EXPECT_EQ(dialogo.strPuntoDecimal, caso.esperadoPunto);
        EXPECT_EQ(dialogo.strSeparacion, caso.esperadoSeparacion);
    }
}

// --- Graph mode lists of the set-up and properties dialogs ---

TEST(ListasDeModos, CadaModoConSuTextoEnAmbosDialogos) {
    // For each of the four modes, both dialogs list kModos in order and open on entry n. The combo
    // is first reset to entry 0 and then set by text, so the mode given back comes from that text
    // and not from the opening selection.
    for (int modo = 0; modo < 4; ++modo) {
        SCOPED_TRACE(modo);
        QStringList enInicio, enPropiedades;
        QString mostradoInicio, mostradoPropiedades;
        frmInicioSimulacion inicio;
        inicio.intModoGrafico = static_cast<int16_t>(modo);
        responde([&](QWidget* d) {
            enInicio = entradas(d, "comCanalesVisibles");
            mostradoInicio = lista(d, "comCanalesVisibles")->currentText();
            // Choosing the entry by its text gives back its mode.
            lista(d, "comCanalesVisibles")->setCurrentIndex(0);
            lista(d, "comCanalesVisibles")->setCurrentText(kModos[modo]);
            pulsa(d, "btnAceptar");
        });
        inicio.exec();
        EXPECT_EQ(enInicio, kModos);
        EXPECT_EQ(mostradoInicio, kModos[modo]);
        EXPECT_EQ(inicio.intModoGrafico, modo);

        // The same check is made on the properties dialog through its own iModoGrafico field.
        frmPropiedadesAquisicion propiedades;
        propiedades.iModoGrafico = static_cast<int16_t>(modo);
        responde([&](QWidget* d) {
            enPropiedades = entradas(d, "comCanalesVisibles");
            mostradoPropiedades = lista(d, "comCanalesVisibles")->currentText();
            lista(d, "comCanalesVisibles")->setCurrentIndex(0);
            lista(d, "comCanalesVisibles")->setCurrentText(kModos[modo]);
            pulsa(d, "btnAceptar");
        });
        propiedades.exec();
        EXPECT_EQ(enPropiedades, kModos);
        EXPECT_EQ(mostradoPropiedades, kModos[modo]);
        EXPECT_EQ(propiedades.iModoGrafico, modo);
    }
}

// --- Properties dialog ---

TEST(PropiedadesAquisicion, MuestraLosValoresRecibidosYLosDevuelve) {
    LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    frmPropiedadesAquisicion dialogo;
    // With 31 seconds the list has 31 entries and shows "31". Choosing entry 0 gives back 1
    // second.
    dialogo.iSegundos = 31;
    dialogo.iModoGrafico = 3;
    dialogo.dblValorMinimoFuerza = -0.5;
    dialogo.dblValorMaximoFuerza = 2.25;
    QString segundos, modo, minimo, maximo, titulo;
    int entradasSegundos = 0;
    responde([&](QWidget* d) {
        titulo = d->windowTitle();
        segundos = lista(d, "comSegundos")->currentText();
        entradasSegundos = lista(d, "comSegundos")->count();
        modo = lista(d, "comCanalesVisibles")->currentText();
        minimo = hijo<QLineEdit>(d, "txtMinimo")->text();
        maximo = hijo<QLineEdit>(d, "txtMaximo")->text();
        lista(d, "comSegundos")->setCurrentIndex(0);
        lista(d, "comCanalesVisibles")->setCurrentIndex(1);
        // Under the Spanish locale "3,5" is read as 3.5.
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
    // bSalida becomes true only on Aceptar; the minimum, which was not edited, comes back
    // unchanged as -0.5.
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
    // When both texts are bad, only the maximum's message appears ("abc" / ""), so the maximum is
    // validated before the minimum. "2.500,5" is refused under the Spanish locale.
    const Caso casos[] = {
        {"4", "3", "Error: El valor mínimo no puede ser mayor que el máximo"},
        {"abc", "", "Error: El valor máximo no es válido"},
        {"0", "2.500,5", "Error: El valor máximo no es válido"}, // two decimal marks
        {"x", "5", "Error: El valor mínimo no es válido"},
    };
    for (const Caso& caso : casos) {
        MensajesGrabados mensajes;
        frmPropiedadesAquisicion dialogo;
        bool sigueAbierto = false;
        QString minimo, maximo;
        responde([&](QWidget* d) {
            escribe(d, "txtMinimo", caso.minimo);
            escribe(d, "txtMaximo", caso.maximo);
            pulsa(d, "btnAceptar");
            sigueAbierto = d->isVisible();
            minimo = hijo<QLineEdit>(d, "txtMinimo")->text();
            maximo = hijo<QLineEdit>(d, "txtMaximo")->text();
            // Closing through the close box ends the dialog as a cancel, so bSalida stays false.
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
        // Nothing was accepted, so the limits keep the dialog's starting values of 0 and 5.
        EXPECT_EQ(dialogo.dblValorMinimoFuerza, 0); // untouched
        EXPECT_EQ(dialogo.dblValorMaximoFuerza, 5);
    }
}

// Limits the force axis cannot be drawn with are refused like any other bad entry, in both
// dialogs, and the dialog stays open with the texts as typed.
TEST(DialogosDeRango, LimitesSinAlturaODemasiadoGrandesSeRechazan) {
    LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    const QString iguales = "Error: El valor mínimo no puede ser igual al máximo";
    const QString fuera = "Error: Los valores de fuerza deben estar entre -1000000 y 1000000";
    struct Caso {
        const char* minimo;
        const char* maximo;
        QString mensaje;
    };
    // "0,0" parses to 0, which equals "0". 1e300 is valid syntax but lies outside ±1000000, and
    // 2000000 is just outside it.
    const Caso casos[] = {
        {"2", "2", iguales},
        {"0", "0,0", iguales},
        {"0", "1e300", fuera},
        {"-1e300", "5", fuera},
        {"0", "2000000", fuera},
    };
    // Each case is run on both dialogs through a QDialog pointer, so the same callback drives
    // either one.
    for (const bool inicio : {true, false}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(testing::Message() << (inicio ? "set-up " : "properties ") << caso.minimo
                                            << " / " << caso.maximo);
            MensajesGrabados mensajes;
            std::unique_ptr<QDialog> dialogo;
            if (inicio) {
                dialogo = std::make_unique<frmInicioSimulacion>();
            } else {
                dialogo = std::make_unique<frmPropiedadesAquisicion>();
            }
            bool sigueAbierto = false;
            QString minimo, maximo;
            responde([&](QWidget* d) {
                escribe(d, "txtMinimo", caso.minimo);
                escribe(d, "txtMaximo", caso.maximo);
                pulsa(d, "btnAceptar");
                sigueAbierto = d->isVisible();
                minimo = hijo<QLineEdit>(d, "txtMinimo")->text();
                maximo = hijo<QLineEdit>(d, "txtMaximo")->text();
                // Corrected, the same dialog accepts.
                escribe(d, "txtMinimo", "0");
                escribe(d, "txtMaximo", "1000000");
                pulsa(d, "btnAceptar");
            });
            dialogo->exec();
            // The corrected second Aceptar raises nothing, which leaves exactly one message from
            // the refused entry.
            ASSERT_EQ(mensajes.mensajes.size(), 1u);
            EXPECT_EQ(mensajes.mensajes[0].texto, caso.mensaje);
            EXPECT_EQ(mensajes.mensajes[0].titulo, "Error");
            EXPECT_EQ(mensajes.mensajes[0].icono, QMessageBox::Critical);
            EXPECT_TRUE(sigueAbierto);
            EXPECT_EQ(minimo, caso.minimo);
            EXPECT_EQ(maximo, caso.maximo);
            if (inicio) {
                const auto* d = static_cast<frmInicioSimulacion*>(dialogo.get());
                // For the set-up dialog an intSalida of 0 means accepted; the properties dialog
                // reports the same through bSalida being true.
                EXPECT_EQ(d->intSalida, 0);
                EXPECT_EQ(d->dblValorMinimoFuerza, 0);
                EXPECT_EQ(d->dblValorMaximoFuerza, 1e6);
            } else {
                const auto* d = static_cast<frmPropiedadesAquisicion*>(dialogo.get());
                EXPECT_TRUE(d->bSalida);
                EXPECT_EQ(d->dblValorMinimoFuerza, 0);
                EXPECT_EQ(d->dblValorMaximoFuerza, 1e6);
            }
        }
    }
}

TEST(PropiedadesAquisicion, CancelarNoDevuelveNada) {
    {
        frmPropiedadesAquisicion dialogo;
        dialogo.iSegundos = 7;
        responde([&](QWidget* d) {
            // Entry 20 is chosen and then cancelled, so iSegundos keeps the 7 it was given.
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
    // The data folder is a global; the file requests below must open there. TearDown resets it
    // through subReiniciaGlobales.
    void SetUp() override { strDirectorioDatos = "/datos/Prácticas Datos/Tavex"; }
    void TearDown() override { subReiniciaGlobales(); }
};

// FicherosGrabados answers the file requests: the first answer comes from its constructor, and
// each later one is set just before its press. "/otra/carpeta/prueba.txt" splits into a folder and
// the name "prueba". An answer without ".txt" is kept whole, an empty answer changes nothing, and
// "/otra/.txt" would leave no name, so it also changes nothing.
TEST_F(InicioSimulacion, CambiarFichero) {
    FicherosGrabados ficheros("/otra/carpeta/prueba.txt");
    frmInicioSimulacion dialogo;
    dialogo.strDirectorio = strDirectorioDatos;
    dialogo.strFichero = "05_03_2008@10_05_07";
    QString directorio, fichero, sinExtension;
    responde([&](QWidget* d) {
        pulsa(d, "btnCambiar"); // prueba.txt in another folder
        ficheros.responde("/otra/prueba1234");
        pulsa(d, "btnCambiar"); // typed without the extension: the name is kept whole
        sinExtension = hijo<QLabel>(d, "lblFichero")->text();
        ficheros.responde("/otra/prueba");
        pulsa(d, "btnCambiar");
        ficheros.responde("");
        pulsa(d, "btnCambiar"); // cancelled: nothing changes
        ficheros.responde("/otra/.txt");
        pulsa(d, "btnCambiar"); // would leave no name: nothing changes
        directorio = hijo<QLabel>(d, "lblDirectorio")->text();
        fichero = hijo<QLabel>(d, "lblFichero")->text();
        pulsa(d, "btnAceptar");
    });
    dialogo.exec();
    EXPECT_EQ(sinExtension, "prueba1234");
    EXPECT_EQ(directorio, "/otra");
    EXPECT_EQ(fichero, "prueba");
    EXPECT_EQ(dialogo.strDirectorio, "/otra");
    EXPECT_EQ(dialogo.strFichero, "prueba");
    EXPECT_EQ(dialogo.intSalida, 0);
    // Five presses make five requests, the cancelled and the unusable ones included.
    ASSERT_EQ(ficheros.peticiones.size(), 5u);
    for (const PeticionFichero& peticion : ficheros.peticiones) {
        EXPECT_TRUE(peticion.guardar);
        EXPECT_EQ(peticion.titulo, "Nombre del fichero de datos");
        EXPECT_EQ(peticion.filtro, "Grabaciones (*.txt)");
        // Always the data folder, even after another folder was chosen.
        EXPECT_EQ(peticion.carpetaInicial, strDirectorioDatos);
    }
    // Each request offers the name held at that moment: first the one given, then "prueba" after
    // the first answer, then "prueba1234".
    EXPECT_EQ(ficheros.peticiones[0].nombreInicial, "05_03_2008@10_05_07");
    EXPECT_EQ(ficheros.peticiones[1].nombreInicial, "prueba");
    EXPECT_EQ(ficheros.peticiones[2].nombreInicial, "prueba1234");
}

// Accepting without changes returns the defaults shown: range 0 to 5, 5 seconds, mode 0 and
// intSalida 0. Both Cancelar and the close box give intSalida 1.
TEST_F(InicioSimulacion, AceptarSinTocarNadaYCancelar) {
    {
        frmInicioSimulacion dialogo;
        dialogo.strDirectorio = strDirectorioDatos;
        dialogo.strFichero = "nombre";
        QString titulo, minimo, maximo, segundos, modo;
        responde([&](QWidget* d) {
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
        responde([&](QWidget* d) {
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

// Five presses give four messages. With both texts bad, only the maximum's message appears; once
// the maximum is fixed the empty minimum is reported; then 2 > 1 and 1 = 1 are refused in turn.
// Finally "0.5" is accepted with the other decimal mark.
TEST_F(InicioSimulacion, MensajesDeValidacion) {
    MensajesGrabados mensajes;
    frmInicioSimulacion dialogo;
    bool abierto = false;
    responde([&](QWidget* d) {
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
        escribe(d, "txtMinimo", "0.5");
        pulsa(d, "btnAceptar");
    });
    dialogo.exec();
    EXPECT_EQ(mensajes.textos(),
              (std::vector<QString>{"Error: El valor máximo no es válido",
                                    "Error: El valor mínimo no es válido",
                                    "Error: El valor mínimo no puede ser mayor que el máximo",
                                    "Error: El valor mínimo no puede ser igual al máximo"}));
    EXPECT_TRUE(abierto);
    EXPECT_EQ(dialogo.intSalida, 0);
    EXPECT_EQ(dialogo.dblValorMinimoFuerza, 0.5);
    EXPECT_EQ(dialogo.dblValorMaximoFuerza, 1);
}

} // namespace

namespace {

// --- The settings form both dialogs share ---

// Both dialogs show a force range as a student reads it: rounded to a thousandth of its width (a
// range moved into grams comes with every decimal a double holds), each limit whole in a field
// with room for it; and a limit is typed with either decimal mark.
TEST(AjustesGraficos, LimitsAreRoundedShownWholeAndTypedWithEitherDecimalMark) {
    LocaleFijo es(QLocale(QLocale::Spanish, QLocale::Spain));
    struct Caso {
        double minimo, maximo;
        const char* unidad;
        const char* textoMinimo;
        const char* textoMaximo;
    };
    // The expectations show decimals kept down to a thousandth of the width. A width of about
    // 490.2 gives one decimal ("-19,6"), about 4903 gives none, and about 0.000444 gives seven
    // ("0,0001235").
    const Caso casos[] = {
        {0, 5, "", "0", "5"},
        {-0.5, 2.25, "", "-0,5", "2,25"},
        // 0..5 V in grams with a usual transducer.
        {-19.607843137254903, 470.58823529411762, "g", "-19,6", "470,6"},
        {-4903.325000000001, 0.00001, "mN", "-4903", "0"},
        {-1000000, 1000000, "g", "-1000000", "1000000"},
        {0.00012345678, 0.00056789012, "N", "0,0001235", "0,0005679"},
    };
    for (const bool inicio : {true, false}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(testing::Message() << (inicio ? "set-up " : "properties ") << caso.minimo
                                            << " / " << caso.maximo);
            // Both dialogs are built on each pass, but only the one picked by inicio is run.
            frmInicioSimulacion dInicio;
            frmPropiedadesAquisicion dPropiedades;
            QDialog* dialogo = inicio ? static_cast<QDialog*>(&dInicio) : &dPropiedades;
            if (inicio) {
                dInicio.dblValorMinimoFuerza = caso.minimo;
                dInicio.dblValorMaximoFuerza = caso.maximo;
                dInicio.strUnidadFuerza = caso.unidad;
            } else {
                dPropiedades.dblValorMinimoFuerza = caso.minimo;
                dPropiedades.dblValorMaximoFuerza = caso.maximo;
                dPropiedades.strUnidadFuerza = caso.unidad;
            }
            QString minimo, maximo, titulo;
            bool caben = false;
            responde([&](QWidget* d) {
                auto* txtMinimo = hijo<QLineEdit>(d, "txtMinimo");
                auto* txtMaximo = hijo<QLineEdit>(d, "txtMaximo");
                minimo = txtMinimo->text();
                maximo = txtMaximo->text();
                titulo = hijo<QGroupBox>(d, "fraRangoFuerza")->title();
                // The widest limit the dialogs take fits its field.
                caben = true;
                for (QLineEdit* campo : {txtMinimo, txtMaximo}) {
                    const int texto = QFontMetrics(campo->font())
                                          .horizontalAdvance(QStringLiteral("-1000000,5"));
                    // The field must show the widest limit, "-1000000,5", with an 8 pixel margin
                    // to spare.
                    caben = caben && texto < campo->width() - 8;
                }
                // Typed as a student does, with the other decimal mark.
                for (QLineEdit* campo : {txtMinimo, txtMaximo}) {
                    campo->setFocus();
                    campo->selectAll();
                    QTest::keyClick(campo, Qt::Key_Backspace);
                }
                QTest::keyClicks(txtMinimo, QStringLiteral("-2.25"));
                QTest::keyClicks(txtMaximo, QStringLiteral("50.5"));
                pulsa(d, "btnAceptar");
            });
            dialogo->exec();
            EXPECT_EQ(minimo, caso.textoMinimo);
            EXPECT_EQ(maximo, caso.textoMaximo);
            // The group title adds the unit in parentheses only when a unit was given.
            EXPECT_EQ(titulo, std::string_view(caso.unidad).empty()
                                  ? QStringLiteral("Rango Fuerza")
                                  : QStringLiteral("Rango Fuerza (%1)").arg(caso.unidad));
            EXPECT_TRUE(caben);
            EXPECT_EQ(inicio ? dInicio.dblValorMinimoFuerza : dPropiedades.dblValorMinimoFuerza,
                      -2.25);
            EXPECT_EQ(inicio ? dInicio.dblValorMaximoFuerza : dPropiedades.dblValorMaximoFuerza,
                      50.5);
        }
    }
}

} // namespace
