// The picture's turn, mirrors and inversion from the keyboard and the side
// panel's buttons: the canvas shows the plain picture turned, mirrored or
// inverted, refitted, and "Resetar Vista" brings the plain one back.

#include "apoio.h"
#include "renderizador.h"
#include "transformacao_imagem.h"

#include <QPushButton>
#include <QTest>

namespace {

using mirevo::transformacao;

// The plain picture of the exam on show fitted to the test canvas, moved as
// `t` says and inverted when asked: what the canvas must show.
mirevo::imagem8 esperada(const mirevo::visualizador::mirevo& j, const transformacao& t, bool invertida)
{
    const mirevo::renderizador r(j.pixel_original());
    const mirevo::vista padrao;
    const auto g = padrao.enquadrar(apoio::lado_canvas, apoio::lado_canvas, r.largura_fonte(), r.altura_fonte());
    mirevo::imagem8 imagem = mirevo::transformar(r.completa(padrao.pedido(g)), t);
    if (invertida) mirevo::inverter(imagem);
    return imagem;
}

QPushButton* botao_resetar(const mirevo::visualizador::mirevo& j)
{
    QPushButton* achado = nullptr;
    for (auto* b : j.findChildren<QPushButton*>())
        if (b->text() == "Resetar Vista") achado = b;
    if (!achado) qFatal("botão Resetar Vista ausente");
    return achado;
}

} // namespace

Q_DECLARE_METATYPE(mirevo::transformacao)

class teste_orientacao : public QObject {
    Q_OBJECT

private slots:
    void tecla_e_botao_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("botao");
        QTest::addColumn<transformacao>("forma");
        QTest::addColumn<bool>("invertida");
        QTest::newRow("R_gira_a_direita") << int(Qt::Key_R) << int(Qt::NoModifier) << "btn_girar_direita"
                                          << transformacao{}.girada(1) << false;
        QTest::newRow("shift_R_gira_a_esquerda") << int(Qt::Key_R) << int(Qt::ShiftModifier) << "btn_girar_esquerda"
                                                 << transformacao{}.girada(-1) << false;
        QTest::newRow("H_espelha_na_horizontal") << int(Qt::Key_H) << int(Qt::NoModifier) << "btn_espelhar_h"
                                                 << transformacao{}.espelhada_h() << false;
        QTest::newRow("V_espelha_na_vertical") << int(Qt::Key_V) << int(Qt::NoModifier) << "btn_espelhar_v"
                                               << transformacao{}.espelhada_v() << false;
        QTest::newRow("ctrl_I_inverte") << int(Qt::Key_I) << int(Qt::ControlModifier) << "btn_inverter"
                                        << transformacao{} << true;
    }

    void tecla_e_botao()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, botao);
        QFETCH(transformacao, forma);
        QFETCH(bool, invertida);
        const auto pressionar = [&](mirevo::visualizador::mirevo& j) {
            QTest::keyClick(&j, Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        };
        apoio::janela_de_teste j;

        // Before the first load nothing changes.
        pressionar(*j);
        QVERIFY(j->vista().transformacao_atual().identidade());
        QVERIFY(!j->vista().invertida());

        // 40 x 24, a gradient along the rows and down the columns: every
        // turn and mirror shows a different picture.
        QVERIFY(j.carregar(apoio::cinza(24, 40)));
        const mirevo::imagem8 plana = esperada(*j, {}, false);
        const mirevo::imagem8 mudada = esperada(*j, forma, invertida);
        QVERIFY(mudada != plana);
        QString diferenca;
        for (const auto& [acao, nome] : {std::pair{0, "tecla"}, std::pair{1, "botão"}}) {
            if (acao == 0) pressionar(*j);
            else apoio::achar<QPushButton>(*j, qPrintable(botao))->click();
            QCOMPARE(j->vista().transformacao_atual(), forma);
            QCOMPARE(j->vista().invertida(), invertida);
            QVERIFY2(apoio::mostra_imagem(*j, mudada, diferenca), qPrintable(QString(nome) + ": " + diferenca));
            // Resetar Vista, then Ctrl+0, return to the plain picture.
            if (acao == 0) botao_resetar(*j)->click();
            else QTest::keyClick(j.janela.get(), Qt::Key_0, Qt::ControlModifier);
            QVERIFY(j->vista().transformacao_atual().identidade());
            QVERIFY(!j->vista().invertida());
            QVERIFY2(apoio::mostra_imagem(*j, plana, diferenca), qPrintable(QString(nome) + ": " + diferenca));
        }
        QVERIFY2(j.dialogos.erros.isEmpty(), qPrintable(j.dialogos.erros.join(';')));
    }

    // Four quarter turns, or two mirrors, are the plain picture again.
    void voltas_completas()
    {
        apoio::janela_de_teste j;
        QVERIFY(j.carregar(apoio::cinza(24, 40)));
        for (int i = 0; i < 4; ++i) QTest::keyClick(j.janela.get(), Qt::Key_R);
        QTest::keyClick(j.janela.get(), Qt::Key_H);
        QTest::keyClick(j.janela.get(), Qt::Key_H);
        QVERIFY(j->vista().transformacao_atual().identidade());
        QString diferenca;
        QVERIFY2(apoio::mostra_imagem(*j, esperada(*j, {}, false), diferenca), qPrintable(diferenca));
    }
};

QTEST_MAIN(teste_orientacao)
#include "teste_orientacao.moc"
