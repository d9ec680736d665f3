// Multi-frame exams in the main window: they open on the first frame, the
// frame control shows only for more than one frame, the keys and Ctrl+wheel
// step frames and stop at both ends, a frame change keeps the view, playback
// starts and stops by its rules, and a frame that cannot be read leaves the
// frame on show.

#include "apoio.h"
#include "slider_continuo.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <vector>

namespace {

using mirevo::testes::opcoes_fixture;
namespace sintaxe = mirevo::testes::sintaxe;

// Milliseconds allowed for one read; the waits return as soon as their condition holds.
constexpr int espera_leitura = 60000;
constexpr int lado = 40;
constexpr int total_quadros = 5;

// Frame k is a ramp of its own slope, so that every frame normalises to a
// different picture.
opcoes_fixture varios_quadros(int quadros = total_quadros, const char* ts = sintaxe::explicita_le)
{
    auto o = apoio::cinza(lado, lado, "0.5\\0.5");
    o.quadros = quadros;
    o.sintaxe = ts;
    // Samples are stored frame after frame, so sample i of frame k sits at k * 1600 + i. Frame k
    // starts at 17 * k and climbs by k + 1, wrapping at 4000: in frame 2, i = 1599 gives 4797 %
    // 4000 + 34 = 831.
    for (int k = 0; k < quadros; ++k)
        for (int i = 0; i < lado * lado; ++i) o.amostras.push_back((i * (k + 1)) % 4000 + 17 * k);
    return o;
}

// Index, from 0, of the frame whose samples are loaded. It can lag behind vista().quadro(), which
// moves as soon as a frame is asked for. An exam must be loaded, since the pixel pointer is
// followed unchecked.
std::uint32_t quadro_exibido(const mirevo::visualizador::mirevo& j) { return j.pixel_original()->brutos().quadro; }

// The frame asked for is on show once its read (if any) is over.
bool esperar_quadro(mirevo::visualizador::mirevo& j, std::uint32_t quadro)
{
    // qWaitFor keeps the event loop running, which lets the read finish and its result be
    // delivered. A frame that needs no read passes at once.
    return QTest::qWaitFor([&] { return !j.lendo_quadro() && quadro_exibido(j) == quadro; }, espera_leitura);
}

// The key goes to the main window itself, not to the slider or a button inside it.
void tecla(mirevo::visualizador::mirevo& j, Qt::Key k) { QTest::keyClick(&j, k); }

// A delta of 120 is one wheel notch. A negative one (towards the user) steps to the next frame, a
// positive one to the previous.
void rodar_com_ctrl(mirevo::visualizador::mirevo& j, int delta_y)
{
    // A scroll area gets its wheel events through its viewport, so the event is sent there and not
    // to the canvas widget.
    QWidget* alvo = apoio::achar<tela>(j, "canvas")->viewport();
    const QPointF ponto(100, 100);
    QWheelEvent evento(ponto, alvo->mapToGlobal(ponto), QPoint(), QPoint(0, delta_y), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(alvo, &evento);
}

} // namespace

// Each test writes a fixture, opens it in a window of its own through aberta and steps frames as a
// user would. Checks made right after a gesture look at the frame asked for; esperar_quadro then
// waits until that frame is the one on show.
class teste_quadros : public QObject {
    Q_OBJECT

private:
    QTemporaryDir pasta;

    // Writes the fixture and opens it, handing the window to the caller. It returns null on
    // failure instead of using QVERIFY, whose bare return does not compile in a function with a
    // result, so callers must check the pointer.
    std::unique_ptr<mirevo::visualizador::mirevo> aberta(const opcoes_fixture& o, const QString& nome = "cine.dcm")
    {
        auto j = apoio::janela_pronta();
        if (!j) return nullptr;
        j->activateWindow();
        // Qt matches window shortcuts against the active window, so the new window is made active
        // before keys are sent.
        QApplication::setActiveWindow(j.get());
        if (!apoio::carregar(*j, apoio::escrever(pasta, nome, o))) return nullptr;
        return j;
    }

private slots:
    void controle_so_com_varios_quadros_data()
    {
        QTest::addColumn<int>("quadros");
        QTest::addColumn<bool>("visivel");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("um_quadro") << 1 << false << QString();
        QTest::newRow("dois_quadros") << 2 << true << QString("Quadro: 1 de 2");
        QTest::newRow("cinco_quadros") << 5 << true << QString("Quadro: 1 de 5");
    }

    void controle_so_com_varios_quadros()
    {
        QFETCH(int, quadros);
        QFETCH(bool, visivel);
        QFETCH(QString, rotulo);
        apoio::dialogos_gravados dialogos;
        auto j = aberta(varios_quadros(quadros));
        QVERIFY(j);
        QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join("\n")));
        QCOMPARE(apoio::achar<QWidget>(*j, "painel_quadros")->isVisible(), visivel);
        QCOMPARE(j->vista().quadros(), std::uint32_t(quadros));
        // Frames count from 0 in the view and the pixel data but from 1 in the label and the
        // slider, which is why 0 here goes with a slider value of 1 below.
        QCOMPARE(quadro_exibido(*j), 0u);
        QCOMPARE(j->pixel_original()->quadros(), std::uint32_t(quadros));
        if (visivel) {
            QCOMPARE(apoio::achar<QLabel>(*j, "label_quadro")->text(), rotulo);
            QCOMPARE(apoio::achar<QSlider>(*j, "slider_quadro")->minimum(), 1);
            QCOMPARE(apoio::achar<QSlider>(*j, "slider_quadro")->maximum(), quadros);
            QCOMPARE(apoio::achar<QSlider>(*j, "slider_quadro")->value(), 1);
        }
        // Frame 1 goes through the pipeline like a single-frame image.
        QCOMPARE(j->vista().escala_atual().value_or(0), (apoio::lado_canvas - 20.0) / lado);
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
        // A single frame keeps the keys for the widgets.
        tecla(*j, Qt::Key_End);
        // Checked without waiting: the view takes the new frame as soon as the key is pressed.
        // With five frames End asks for index 4; with one it must leave 0.
        QCOMPARE(j->vista().quadro(), visivel ? std::uint32_t(quadros - 1) : 0u);
    }

    // A count declared far beyond the fragments follows the data: neither the
    // slider nor the label ever sees the declared 2^31.
    void contagem_declarada_segue_os_dados()
    {
        auto o = varios_quadros(3, sintaxe::jpeg_lossless_sv1);
        // One more than a signed 32-bit int can hold, so the slider's int range could not take it
        // even if it were passed on.
        o.elementos.push_back({"NumberOfFrames", "2147483648"});
        apoio::dialogos_gravados dialogos;
        auto j = aberta(o);
        QVERIFY(j);
        QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join("\n")));
        QCOMPARE(j->vista().quadros(), 3u);
        QCOMPARE(apoio::achar<QSlider>(*j, "slider_quadro")->maximum(), 3);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_quadro")->text(), QString("Quadro: 1 de 3"));
    }

    void teclas_passam_e_param_nas_pontas_data()
    {
        QTest::addColumn<QString>("sintaxe");
        QTest::addColumn<QList<int>>("teclas");
        QTest::addColumn<QList<int>>("quadros");
        // From frame 0 the first four keys reach the last frame, 4, and the fifth must stay there.
        // Left gives 3, Home 0, Page Up stays at 0, End gives 4 and Right stays. Both lists need
        // the same length, as the test indexes them together.
        const QList<int> ida = {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageDown,
                                Qt::Key_Left, Qt::Key_Home, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Right};
        const QList<int> esperados = {1, 2, 3, 4, 4, 3, 0, 0, 4, 4};
        QTest::newRow("nativo") << QString(sintaxe::explicita_le) << ida << esperados;
        QTest::newRow("rle") << QString(sintaxe::rle) << ida << esperados;
        // Encapsulated with no offset table: the last frame is found by
        // its start marker.
        QTest::newRow("jpeg_ls_sem_tabela") << QString("jpeg_ls_sem_tabela") << QList<int>{Qt::Key_End}
                                            << QList<int>{4};
    }

    void teclas_passam_e_param_nas_pontas()
    {
        QFETCH(QString, sintaxe);
        QFETCH(QList<int>, teclas);
        QFETCH(QList<int>, quadros);
        apoio::dialogos_gravados dialogos;
        auto o = varios_quadros();
        // This value is a tag for the row, not a transfer syntax, and is turned into fixture
        // options here. The local QString hides the namespace of the same name, yet sintaxe::
        // still finds the namespace because lookup before :: ignores variables.
        if (sintaxe == "jpeg_ls_sem_tabela") {
            o.sintaxe = sintaxe::jpeg_ls_lossless;
            o.fragmento_kb = 1;
            o.tabela_deslocamentos = false;
        } else {
            o.sintaxe = sintaxe.toStdString();
        }
        auto j = aberta(o);
        QVERIFY(j);
        for (int i = 0; i < teclas.size(); ++i) {
            tecla(*j, Qt::Key(teclas[i]));
            // The view's index must be right at once, before the read; the label and slider are
            // compared after it, both counting from 1.
            QCOMPARE(j->vista().quadro(), std::uint32_t(quadros[i]));
            QVERIFY(esperar_quadro(*j, std::uint32_t(quadros[i])));
            QCOMPARE(apoio::achar<QLabel>(*j, "label_quadro")->text(), QString("Quadro: %1 de %2").arg(quadros[i] + 1).arg(total_quadros));
            QCOMPARE(apoio::achar<QSlider>(*j, "slider_quadro")->value(), quadros[i] + 1);
        }
        // The frame on show holds exactly its samples, normalised over it alone.
        const std::uint32_t k = quadro_exibido(*j);
        const auto& brutos = j->pixel_original()->brutos();
        const std::size_t por_quadro = std::size_t(lado) * lado;
        // Start values outside the fixture's range of 0 to 4063, so the first sample replaces
        // both.
        double minimo = 1e9, maximo = -1e9;
        for (std::size_t i = 0; i < por_quadro; ++i) {
            // Each row ends on frame 4, whose samples start at offset 6400 of the fixture's list.
            const double esperado = double(o.amostras[k * por_quadro + i]);
            QCOMPARE(brutos.amostra(i), esperado);
            minimo = std::min(minimo, esperado);
            maximo = std::max(maximo, esperado);
        }
        // For frame 4 the minimum is 68 and the maximum 3995 + 68 = 4063. Taken over the whole
        // file the minimum would be 0, so this check tells the two apart.
        QCOMPARE(j->pixel_original()->minimo(), minimo);
        QCOMPARE(j->pixel_original()->maximo(), maximo);
        QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join("\n")));
    }

    // A frame change re-renders at the current zoom, pan and adjustments;
    // the rulers go, as with any render. Stepping back comes from the cache.
    void troca_mantem_a_vista_e_usa_o_cache()
    {
        auto j = aberta(varios_quadros());
        QVERIFY(j);
        // Sets the control and raises its signal by hand, so that both the slider and the view
        // hold 30 as after a user's move.
        apoio::achar<slider_continuo>(*j, "slider_brilho")->definir_valor(30);
        emit apoio::achar<slider_continuo>(*j, "slider_brilho")->valor_alterado(30);
        apoio::rodar(*j, 120);
        apoio::rodar(*j, 120);
        // The left drag pans the zoomed picture and the right drag draws a ruler, so there is both
        // a view to keep and a measurement to lose.
        apoio::arrastar(*j, Qt::LeftButton, {200, 200}, {150, 170});
        apoio::arrastar(*j, Qt::RightButton, {100, 100}, {200, 200});
        const auto zoom = j->vista().zoom();
        const auto origem = j->vista().origem();
        const auto escala = j->vista().escala_atual();
        // More than one item means the ruler is there beside the picture. Without this the later
        // count of 1 would prove nothing.
        QVERIFY(apoio::quantidade_itens(*j) > 1);

        apoio::achar<QSlider>(*j, "slider_quadro")->setValue(3);  // as the user drags it
        QCOMPARE(j->vista().quadro(), 2u);
        QVERIFY(esperar_quadro(*j, 2));
        QCOMPARE(j->vista().zoom(), zoom);
        QCOMPARE(j->vista().brilho(), 30.0);
        QCOMPARE(j->vista().origem(), origem);
        QCOMPARE(j->vista().escala_atual(), escala);
        QCOMPARE(apoio::quantidade_itens(*j), 1);
        QString diferenca;
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));

        // Both the first frame and the one just read must be held, or the step back below would
        // need a read.
        QVERIFY(j->quadros_guardados().contem(0));
        QVERIFY(j->quadros_guardados().contem(2));
        tecla(*j, Qt::Key_Home);
        // Held already: on show at once, with no read.
        QCOMPARE(quadro_exibido(*j), 0u);
        QVERIFY(!j->lendo_quadro());
    }

    void ctrl_roda_passa_quadros_e_roda_faz_zoom()
    {
        auto j = aberta(varios_quadros());
        QVERIFY(j);
        rodar_com_ctrl(*j, -120);
        QVERIFY(esperar_quadro(*j, 1));
        rodar_com_ctrl(*j, -120);
        QVERIFY(esperar_quadro(*j, 2));
        rodar_com_ctrl(*j, 120);
        QVERIFY(esperar_quadro(*j, 1));
        // Three Ctrl+wheel steps must leave the zoom alone; the plain notch that follows zooms to
        // 120% and must leave the frame alone.
        QCOMPARE(j->vista().zoom(), 1.0);
        apoio::rodar(*j, 120);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_zoom_pct")->text(), QString("Zoom: 120%"));
        QCOMPARE(j->vista().quadro(), 1u);
    }

    // Each row names one way to end playback; the test starts it the same way for all of them.
    void reproducao_comeca_e_para_data()
    {
        QTest::addColumn<QString>("como_para");
        QTest::newRow("botao") << "botao";
        QTest::newRow("tecla") << "tecla";
        QTest::newRow("slider") << "slider";
        QTest::newRow("resetar") << "resetar";
        QTest::newRow("outro_exame") << "outro_exame";
    }

    void reproducao_comeca_e_para()
    {
        QFETCH(QString, como_para);
        apoio::dialogos_gravados dialogos;
        auto o = varios_quadros();
        // 50 frames a second gives 1000 / 50 = 20 ms between frames, the interval checked once
        // playback runs.
        o.elementos.emplace_back("CineRate", "50");
        auto j = aberta(o);
        QVERIFY(j);
        QCOMPARE(apoio::achar<QPushButton>(*j, "btn_reproduzir")->text(), QString::fromUtf8("\u25B6"));
        apoio::achar<QPushButton>(*j, "btn_reproduzir")->click();
        QVERIFY(j->reproduzindo());
        QCOMPARE(apoio::achar<QPushButton>(*j, "btn_reproduzir")->text(), QString::fromUtf8("\u23F8"));
        QCOMPARE(j->reproducao_atual()->intervalo(), std::chrono::milliseconds(20));
        // The loop goes round: some frame other than the first comes on show.
        QVERIFY(QTest::qWaitFor([&] { return quadro_exibido(*j) != 0; }, espera_leitura));

        if (como_para == "botao") {
            apoio::achar<QPushButton>(*j, "btn_reproduzir")->click();
        } else if (como_para == "tecla") {
            tecla(*j, Qt::Key_Home);
        } else if (como_para == "slider") {
            // A slider signals only when its value changes, so this stop relies on the wait above
            // having moved off the first frame.
            apoio::achar<QSlider>(*j, "slider_quadro")->setValue(1);
        } else if (como_para == "resetar") {
            j->resetar_vista();
        } else {
            // The new exam has a single frame, so loading it must both stop playback and hide the
            // frame control.
            QVERIFY(apoio::carregar(*j, apoio::escrever(pasta, "outro.dcm", apoio::cinza(30, 30))));
            QVERIFY(!apoio::achar<QWidget>(*j, "painel_quadros")->isVisible());
        }
        QVERIFY(!j->reproduzindo());
        QCOMPARE(apoio::achar<QPushButton>(*j, "btn_reproduzir")->text(), QString::fromUtf8("\u25B6"));
        // Shown and skipped frames are added because a late tick may count as either. The 100 ms
        // wait spans five intervals of 20 ms, so playback still running would raise the sum.
        const auto contados = j->reproducao_atual()->exibidos() + j->reproducao_atual()->pulados();
        QTest::qWait(100);
        QCOMPARE(j->reproducao_atual()->exibidos() + j->reproducao_atual()->pulados(), contados);
        QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join("\n")));
    }

    void reproduzir_com_um_quadro_nao_faz_nada()
    {
        auto j = aberta(varios_quadros(1));
        QVERIFY(j);
        // Called directly, since the frame control that holds the button is hidden for a single
        // frame.
        j->alternar_reproducao();
        QVERIFY(!j->reproduzindo());
    }

    void quadro_que_falha_mantem_o_exibido_data()
    {
        QTest::addColumn<QString>("defeito");
        QTest::addColumn<QString>("mensagem");
        // These are prefixes of the recorded box, title first. The cut file pins the whole
        // sentence, the deleted one only that an error is reported.
        QTest::newRow("ultimo_quadro_cortado") << "cortado" << "Erro|Erro: o arquivo está incompleto";
        QTest::newRow("arquivo_apagado") << "apagado" << "Erro|Erro: ";
    }

    // The last frame is cut short, or the file is gone when a frame is
    // asked for: the "Erro" box for that frame only, and the frame on show,
    // the control and the view stay as they were.
    void quadro_que_falha_mantem_o_exibido()
    {
        QFETCH(QString, defeito);
        QFETCH(QString, mensagem);
        apoio::dialogos_gravados dialogos;
        auto o = varios_quadros();
        // Only the end of the file is lost, so it still opens on frame 0 and steps to frame 1; the
        // damage is met when End asks for frame 4.
        if (defeito == "cortado") o.cortar_final = 10;
        auto j = aberta(o, "defeito.dcm");
        QVERIFY(j);
        QVERIFY2(dialogos.erros.isEmpty(), qPrintable(dialogos.erros.join("\n")));
        // Moves off the first frame, so that staying on frame 1 after the failure cannot be
        // mistaken for a return to the start.
        tecla(*j, Qt::Key_Right);
        QVERIFY(esperar_quadro(*j, 1));
        const auto antes = apoio::retrato::de(*j);
        if (defeito == "apagado") QVERIFY(QFile::remove(pasta.filePath("defeito.dcm")));
        // esperar_quadro would not do here, because the frame asked for never comes on show. The
        // signal marks the end of a failed read too, and the spy must exist before the key starts
        // it.
        QSignalSpy terminado(j.get(), &mirevo::visualizador::mirevo::quadro_terminado);
        tecla(*j, Qt::Key_End);
        QVERIFY(terminado.wait(espera_leitura));
        QCOMPARE(dialogos.erros.size(), 1);
        QVERIFY2(dialogos.erros.at(0).startsWith(mensagem), qPrintable(dialogos.erros.at(0)));
        QVERIFY2(dialogos.erros.at(0).endsWith("\nArquivo: defeito.dcm"), qPrintable(dialogos.erros.at(0)));
        QCOMPARE(quadro_exibido(*j), 1u);
        // The view moves to a frame when it is asked for, so after the failure its index has to be
        // back at 1, in step with the picture.
        QCOMPARE(j->vista().quadro(), 1u);
        QCOMPARE(apoio::achar<QLabel>(*j, "label_quadro")->text(), QString("Quadro: 2 de %1").arg(total_quadros));
        QCOMPARE(apoio::achar<QSlider>(*j, "slider_quadro")->value(), 2);
        QVERIFY(apoio::retrato::de(*j) == antes);
    }
};

// Provides main() and the application object; the moc output is included after it because the
// class with Q_OBJECT lives in this .cpp.
QTEST_MAIN(teste_quadros)
#include "teste_quadros.moc"
