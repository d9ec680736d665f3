/*
 * Turns an exam's elements and the current view into the lines painted in four corners, and adds
 * the orientation letters and the scale bar. Each corner has its own function, which hands its
 * values to a canto; that appends them to the corner's lines and to the campos list the four
 * corners share. The order of the four calls in montar_texto_na_imagem therefore sets the order of
 * campos. A value passed as an empty optional leaves out both its painted text and its field.
 */
#include "texto_na_imagem.h"

#include "textos_exame.h"

#include <cstdio>
#include <string_view>

namespace mirevo {

namespace {

// The element's value through the summary's filter; none when it is missing
// or shows nothing.
std::optional<std::string> valor(const conjunto_exame& ds, std::string_view chave)
{
    if (!ds.contem(chave)) return std::nullopt;
    std::string texto = valor_exibivel(ds.valor(chave, ""), limite_valor_na_imagem);
    // valor_exibivel folds a run of blanks into one space, so a value made only of blanks or
    // controls arrives here as " ".
    if (texto.empty() || texto == " ") return std::nullopt;
    return texto;
}

std::string numero(double valor)
{
    char texto[32];
    // %g drops trailing zeros, so 5.0 gives "5" and 1.25 gives "1.25"; its six significant digits
    // fit easily in the buffer.
    std::snprintf(texto, sizeof texto, "%g", valor);
    return texto;
}

// Writes a corner's painted lines and the labelled fields of the same
// values together, so the copied text cannot say other than the canvas.
class canto {
public:
    canto(std::vector<std::string>& linhas, std::vector<campo_na_imagem>& campos) : linhas_(linhas), campos_(campos)
    {
    }

    // The painted line is `prefixo` and the value.
    void anexar(std::string_view rotulo, std::string_view prefixo, const std::optional<std::string>& valor)
    {
        if (!valor) return;
        linhas_.push_back(std::string(prefixo) + *valor);
        campos_.push_back({std::string(rotulo), *valor});
    }

    // Two fields painted on one line, two spaces apart.
    void anexar_par(std::string_view rotulo_a, std::string_view prefixo_a, const std::optional<std::string>& a,
                    std::string_view rotulo_b, std::string_view prefixo_b, const std::optional<std::string>& b)
    {
        std::string linha;
        if (a) linha = std::string(prefixo_a) + *a;
        // The gap goes in only between two values, so one alone is painted without stray spaces.
        if (a && b) linha += "  ";
        if (b) linha += std::string(prefixo_b) + *b;
        if (linha.empty()) return;
        linhas_.push_back(linha);
        if (a) campos_.push_back({std::string(rotulo_a), *a});
        if (b) campos_.push_back({std::string(rotulo_b), *b});
    }

private:
    // References, so a canto passed by value still writes into the caller's vectors, which must
    // outlive it.
    std::vector<std::string>& linhas_;
    std::vector<campo_na_imagem>& campos_;
};

std::optional<std::string> data(const conjunto_exame& ds, std::string_view chave)
{
    // The filter runs before the reordering, so the eight characters are counted on the text to be
    // shown: "19800102" becomes "02/01/1980".
    const auto texto = valor(ds, chave);
    return texto ? std::optional(data_dia_mes_ano(*texto)) : std::nullopt;
}

void paciente(const conjunto_exame& ds, canto c)
{
    // An anonymised exam says so, rather than leave a reader wondering
    // whether the name was cut off.
    const std::string nome = nome_legivel(valor(ds, "PatientName").value_or(""));
    // A name made only of "^" passes valor but is blank once nome_legivel has put spaces in, so
    // blankness is tested again here.
    c.anexar("Paciente", "", nome.find_first_not_of(' ') == std::string::npos ? "Sem nome" : nome);
    c.anexar("ID", "ID ", valor(ds, "PatientID"));
    c.anexar("Nascimento", "Nasc. ", data(ds, "PatientBirthDate"));
    c.anexar("Sexo", "Sexo ", valor(ds, "PatientSex"));
}

void estudo(const conjunto_exame& ds, canto c)
{
    c.anexar("Instituição", "", valor(ds, "InstitutionName"));
    c.anexar("Data do estudo", "", data(ds, "StudyDate"));
    c.anexar("Descrição", "", valor(ds, "StudyDescription"));
    c.anexar_par("Série", "Série ", valor(ds, "SeriesNumber"), "Imagem", "Imagem ", valor(ds, "InstanceNumber"));
}

void vista_atual(const estado_na_imagem& estado, canto c)
{
    c.anexar("Zoom", "Zoom ", std::to_string(estado.zoom_percentual) + "%");
    c.anexar("Janela", "", estado.janela.value_or("Padrão"));
    // A single frame gets no line. The index starts at 0, so frame 0 of 20 reads "1/20"; adding in
    // 64 bits keeps the largest 32-bit index from wrapping to 0.
    if (estado.quadros > 1)
        c.anexar("Quadro", "Quadro ",
                 std::to_string(std::uint64_t{estado.quadro} + 1) + "/" + std::to_string(estado.quadros));
}

void aquisicao(const conjunto_exame& ds, canto c)
{
    c.anexar("Modalidade", "", valor(ds, "Modality"));
    const auto linhas_imagem = valor(ds, "Rows");
    const auto colunas = valor(ds, "Columns");
    // Both sides are needed or the line is left out. Rows come first: 512 rows and 640 columns
    // read "512 × 640".
    if (linhas_imagem && colunas) c.anexar("Resolução", "", *linhas_imagem + " × " + *colunas);
    const auto espessura = ds.numeros("SliceThickness");
    // Several thickness values have no single number to show, so they leave the line out just as
    // none does.
    if (espessura.size() == 1) c.anexar("Espessura", "Espessura ", numero(espessura.front()) + " mm");
}

} // namespace

texto_na_imagem montar_texto_na_imagem(const conjunto_exame& ds, const estado_na_imagem& estado)
{
    texto_na_imagem t;
    paciente(ds, {t.superior_esquerdo, t.campos});
    estudo(ds, {t.superior_direito, t.campos});
    vista_atual(estado, {t.inferior_esquerdo, t.campos});
    aquisicao(ds, {t.inferior_direito, t.campos});
    t.orientacao = orientacao_exibida(ds, estado.transformacao_exibida);
    t.barra = barra_de_escala(estado.escala_tela, estado.calibracao_exame, estado.transformacao_exibida,
                              estado.largura_visor / 5);
    return t;
}

std::string rotulo_barra(const barra_escala& barra)
{
    return std::to_string(barra.milimetros) + " mm";
}

} // namespace mirevo
