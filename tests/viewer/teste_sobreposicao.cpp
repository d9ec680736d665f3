// The on-image text (key I and its check box, kept in step), full screen
// (F11, Esc) and Ctrl+C copying what the canvas shows.

#include "apoio.h"
#include "fonte.h"
#include "sobreposicao.h"
#include "textos_posicionados.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <string>

using mirevo::visualizador::sobreposicao;

namespace {

// Drives the viewer window with key presses and clicks and compares the result with the text
// layer's own lists, with the widgets' state or with a grab of the canvas. The cases that need a
// window open a new one and load the small exam built here, so no state passes from one case to
// the next. The layout case opens none: it hands invented texts straight to posicionar_textos and
// checks the boxes it returns. Each _data slot supplies the rows for the test of the same name.
mirevo::testes::opcoes_fixture exame_identificado()
{
    auto o = apoio::cinza(200, 200, "0.5\\0.5");
    // DICOM separates the parts of a name with a caret. The layer shows a space there, so the
    // tests look for "SILVA JOAO".
    o.elementos.emplace_back("PatientName", "SILVA^JOAO");
    // Rows run along the patient's x axis and columns along y, an axial slice. The orientation
    // letters are checked on this exam.
    o.elementos.emplace_back("ImageOrientationPatient", "1\\0\\0\\0\\1\\0");
    return o;
}

QImage vista_canvas(mirevo::visualizador::mirevo& j)
{
    // Both sides of the clipboard comparison are brought to RGB32, so that only colours count and
    // not the pixel format each image arrived in.
    return apoio::achar<tela>(j, "canvas")->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool contem(const std::vector<std::string>& linhas, const std::string& linha)
{
    // Compares whole lines: a longer line that merely contains the text does not match.
    return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
}

// Every corner full, long values, the letters and a scale bar.
mirevo::texto_na_imagem texto_completo()
{
    // Fourteen corner lines in all. The name comes first in the upper left corner, and the layout
    // test recognises it by its SILVA prefix.
    mirevo::texto_na_imagem t;
    t.superior_esquerdo = {"SILVA JOAO DA COSTA PEREIRA", "ID 1234567890", "Nasc. 31/01/1980", "Sexo M"};
    t.superior_direito = {"Hospital Central de Campinas", "15/03/2024", "TC CRANIO SEM CONTRASTE", "Série 3  Imagem 12"};
    t.inferior_esquerdo = {"Zoom 100%", "J: 400  C: 40", "Quadro 1/20"};
    t.inferior_direito = {"CT", "512 × 512", "Espessura 5 mm"};
    t.orientacao = mirevo::letras_orientacao{"R", "L", "A", "P"};
    t.barra = mirevo::barra_escala{10, 40};
    return t;
}

} // namespace

class teste_sobreposicao : public QObject {
    Q_OBJECT

private slots:
    // However small the viewport, no text is painted over another nor
    // leaves it, and the patient's name is the last to go.
    void textos_nao_se_sobrepoem_data()
    {
        QTest::addColumn<QSizeF>("visor");
        QTest::addColumn<bool>("com_nome");
        QTest::newRow("200x150") << QSizeF(200, 150) << true;
        QTest::newRow("320x240") << QSizeF(320, 240) << true;
        QTest::newRow("1200x900") << QSizeF(1200, 900) << true;
        // The 27-character name does not fit in 120 px. As no box may leave the viewport, it has
        // to be missing here however much height is free.
        QTest::newRow("estreita 120x600") << QSizeF(120, 600) << false;
        QTest::newRow("baixa 800x100") << QSizeF(800, 100) << true;
    }

    void textos_nao_se_sobrepoem()
    {
        QFETCH(QSizeF, visor);
        QFETCH(bool, com_nome);
        const auto posta = mirevo::visualizador::posicionar_textos(
            texto_completo(), visor, mirevo::visualizador::fonte_arial_negrito(10));
        const QRectF area(QPointF(0, 0), visor);
        for (std::size_t i = 0; i < posta.textos.size(); ++i) {
            const auto& a = posta.textos[i];
            // QRectF::contains accepts a box that touches the viewport's edge but refuses one with
            // no width or height, so an empty box fails too.
            QVERIFY2(area.contains(a.caixa), qPrintable(a.texto));
            // Starting at i + 1 checks each pair once and keeps a box from being compared with
            // itself. Boxes that only share an edge do not intersect.
            for (std::size_t k = i + 1; k < posta.textos.size(); ++k)
                QVERIFY2(!a.caixa.intersects(posta.textos[k].caixa),
                         qPrintable(a.texto + QStringLiteral(" × ") + posta.textos[k].texto));
        }
        const bool nome = std::any_of(posta.textos.begin(), posta.textos.end(),
                                      [](const auto& t) { return t.texto.startsWith(QStringLiteral("SILVA")); });
        QCOMPARE(nome, com_nome);
    }

    void tecla_e_caixa_em_passo_data()
    {
        QTest::addColumn<bool>("pela_tecla");
        QTest::newRow("tecla I") << true;
        QTest::newRow("caixa") << false;
    }

    void tecla_e_caixa_em_passo()
    {
        QFETCH(bool, pela_tecla);
        apoio::janela_de_teste j;
        QVERIFY(j.carregar(exame_identificado()));
        auto* caixa = apoio::achar<QCheckBox>(*j, "chk_informacoes");
        auto* camada = apoio::achar<sobreposicao>(*j, "sobreposicao");
        QVERIFY(!caixa->isChecked());
        QVERIFY(!camada->isVisible());
        QString diferenca;
        // Baseline with the layer hidden: the canvas equals the full render. The same comparison
        // has to fail once the text shows, and to hold again after it is hidden.
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));

        // The row decides which control is used, while the checks below read both the box and the
        // layer, so a control that updates only one of them fails.
        const auto alternar = [&] {
            if (pela_tecla)
                QTest::keyClick(j.janela.get(), Qt::Key_I);
            else
                caixa->click();
        };
        alternar();
        QVERIFY(caixa->isChecked());
        QVERIFY(camada->isVisible());
        QVERIFY(contem(camada->texto().superior_esquerdo, "SILVA JOAO"));
        QVERIFY(camada->texto().orientacao.has_value());
        QVERIFY(camada->texto().barra.has_value());
        // Drawn over the picture.
        QVERIFY(!apoio::mostra_render_completo(*j, diferenca));

        alternar();
        QVERIFY(!caixa->isChecked());
        QVERIFY(!camada->isVisible());
        // The picture comes back unchanged, so the text was laid over it and not drawn into it.
        QVERIFY2(apoio::mostra_render_completo(*j, diferenca), qPrintable(diferenca));
    }

    // The text follows the view: a zoom step, the file's window and a
    // frame step, and stays over the whole viewport.
    void acompanha_a_vista()
    {
        apoio::janela_de_teste j;
        auto o = exame_identificado();
        o.quadros = 3;
        o.elementos.emplace_back("WindowCenter", "40");
        o.elementos.emplace_back("WindowWidth", "400");
        QVERIFY(j.carregar(o));
        QTest::keyClick(j.janela.get(), Qt::Key_I);
        auto* camada = apoio::achar<sobreposicao>(*j, "sobreposicao");
        // Reads the layer again on each call. The timed check below depends on this, as it repeats
        // the expression until the new frame's text appears.
        const auto inferior = [&] { return camada->texto().inferior_esquerdo; };
        // The file brings its own window, yet the view starts on "Padrão"; the file's values
        // appear only after they are picked in the combo box.
        QCOMPARE(inferior(), (std::vector<std::string>{"Zoom 100%", "Padrão", "Quadro 1/3"}));

        QTest::keyClick(j.janela.get(), Qt::Key_Plus, Qt::ControlModifier);
        auto* exibicao = apoio::achar<QComboBox>(*j, "combo_exibicao");
        exibicao->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // the signal is emitted by hand.
        emit exibicao->activated(1);
        QCOMPARE(inferior(), (std::vector<std::string>{"Zoom 120%", "J: 400  C: 40", "Quadro 1/3"}));

        QTest::keyClick(j.janela.get(), Qt::Key_PageDown);
        // The next frame may not be there as soon as the key is handled, so the check polls for up
        // to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(contem(inferior(), "Quadro 2/3"), 20000);
        QCOMPARE(camada->geometry(), apoio::achar<tela>(*j, "canvas")->viewport()->rect());
    }

    void tela_cheia_data()
    {
        QTest::addColumn<Qt::Key>("saida");
        QTest::newRow("Esc") << Qt::Key_Escape;
        QTest::newRow("F11 outra vez") << Qt::Key_F11;
    }

    void tela_cheia()
    {
        QFETCH(Qt::Key, saida);
        apoio::janela_de_teste j;
        QVERIFY(j.carregar(exame_identificado()));
        auto* painel = apoio::achar<QFrame>(*j, "painel_lateral");
        auto* barra = apoio::achar<QFrame>(*j, "toolbar");
        // Taken before F11, so that leaving must restore this exact state and not just some state
        // other than full screen.
        const Qt::WindowStates estado = j->windowState();

        QTest::keyClick(j.janela.get(), Qt::Key_F11);
        QVERIFY(j->em_tela_cheia());
        QVERIFY(j->windowState() & Qt::WindowFullScreen);
        QVERIFY(!painel->isVisible());
        QVERIFY(!barra->isVisible());
        QVERIFY(apoio::achar<tela>(*j, "canvas")->isVisible());

        // Either key has to undo all of it: the flag, the window state and both hidden panels.
        QTest::keyClick(j.janela.get(), saida);
        QVERIFY(!j->em_tela_cheia());
        QCOMPARE(j->windowState(), estado);
        QVERIFY(painel->isVisible());
        QVERIFY(barra->isVisible());
    }

    // Outside full screen, Esc leaves the window as it is.
    void esc_sem_tela_cheia_nada_faz()
    {
        apoio::janela_de_teste j;
        QVERIFY(j.carregar(exame_identificado()));
        QTest::keyClick(j.janela.get(), Qt::Key_Escape);
        QVERIFY(!j->em_tela_cheia());
        QVERIFY(apoio::achar<QFrame>(*j, "painel_lateral")->isVisible());
    }

    void copia_o_canvas_data()
    {
        QTest::addColumn<bool>("com_texto");
        QTest::newRow("sem texto") << false;
        QTest::newRow("com texto") << true;
    }

    void copia_o_canvas()
    {
        QFETCH(bool, com_texto);
        apoio::janela_de_teste j;
        QVERIFY(j.carregar(exame_identificado()));
        if (com_texto)
            QTest::keyClick(j.janela.get(), Qt::Key_I);
        // Emptied first, so that an image or text left by the previous row cannot satisfy the
        // checks.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(j.janela.get(), Qt::Key_C, Qt::ControlModifier);
        const QImage copiada = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copiada.size(), QSize(apoio::lado_canvas, apoio::lado_canvas));
        // The grab is taken after the copy with the view untouched, so with the text on, the
        // copied image has to include it.
        QCOMPARE(copiada, vista_canvas(*j));
        // Beside the picture, its text, each line labelled.
        const QString texto = QGuiApplication::clipboard()->text();
        // Comparing with com_texto tests both directions: the labelled name must be there with the
        // layer on and absent with it off.
        QCOMPARE(texto.startsWith(QStringLiteral("Paciente: SILVA JOAO\n")), com_texto);
        QCOMPARE(texto.isEmpty(), !com_texto);
    }
};

QTEST_MAIN(teste_sobreposicao)
#include "teste_sobreposicao.moc"
