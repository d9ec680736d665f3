#include "decodificador.h"

#include "elementos.h"
#include "j2k.h"
#include "pixels.h"
#include "protocolo_leitor.h"

#include <gdcmImageReader.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmTrace.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mirevo {

namespace {

// GDCM accepts a file that ends inside uncompressed Pixel Data, makes up the
// missing bytes and only says so in a warning; its warnings are therefore
// kept off the console and read here.
std::ostringstream& avisos_gdcm()
{
    static std::ostringstream avisos;
    return avisos;
}

void desviar_mensagens_gdcm()
{
    gdcm::Trace::SetDebug(false);
    gdcm::Trace::SetError(false);
    gdcm::Trace::SetWarningStream(avisos_gdcm());
    gdcm::Trace::SetWarning(true);
    avisos_gdcm().str({});
}

void voltar_ao_inicio(std::istream& entrada)
{
    entrada.clear();
    entrada.seekg(0);
}

bool tem_preambulo_dicom(std::istream& entrada)
{
    voltar_ao_inicio(entrada);
    char bytes[132] = {};
    return entrada.read(bytes, sizeof bytes) && std::string_view(bytes + 128, 4) == "DICM";
}

// GDCM's image reader fails alike for a damaged file and for a valid one
// without a picture. It builds the image only once the whole data set has
// parsed, so reaching that step tells them apart without parsing again,
// which for a file with a lying length would double a costly read.
// It is also the last moment to refuse what would cost the decoder minutes.
class leitor_de_imagem : public gdcm::ImageReader {
public:
    bool data_set_completo() const { return completo_; }
    bool recusado() const { return recusado_; }

protected:
    bool ReadImage(const gdcm::MediaStorage& ms) override
    {
        completo_ = true;
        recusado_ = ladrilhos_abusivos(GetFile().GetDataSet());
        return !recusado_ && gdcm::ImageReader::ReadImage(ms);
    }
    bool ReadACRNEMAImage() override
    {
        completo_ = true;
        return gdcm::ImageReader::ReadACRNEMAImage();
    }

private:
    static bool ladrilhos_abusivos(const gdcm::DataSet& ds)
    {
        const gdcm::Tag pixels(0x7fe0, 0x0010);
        if (!ds.FindDataElement(pixels)) return false;
        const gdcm::SequenceOfFragments* fragmentos = ds.GetDataElement(pixels).GetSequenceOfFragments();
        if (fragmentos == nullptr || fragmentos->GetNumberOfFragments() == 0) return false;
        const gdcm::ByteValue* bv = fragmentos->GetFragment(0).GetByteValue();
        return bv != nullptr && bv->GetPointer() != nullptr
            && j2k_com_ladrilhos_abusivos(std::string_view(bv->GetPointer(), bv->GetLength()));
    }

    bool completo_ = false;
    bool recusado_ = false;
};

[[noreturn]] void explicar_falha(const leitor_de_imagem& leitor, std::istream& entrada)
{
    if (leitor.recusado()) throw erro_leitura("a imagem JPEG 2000 declara ladrilhos demais");
    const gdcm::DataSet& ds = leitor.GetFile().GetDataSet();
    const bool tem_pixels = ds.FindDataElement(gdcm::Tag(0x7fe0, 0x0010));
    if (!leitor.data_set_completo() && (tem_pixels || ds.IsEmpty())) {
        if (tem_preambulo_dicom(entrada)) throw erro_leitura("o arquivo DICOM está incompleto ou corrompido");
        throw erro_leitura("o arquivo não é um DICOM válido");
    }
    if (!tem_pixels) throw erro_leitura("o arquivo não contém dados de pixel");
    throw erro_decodificacao(leitor.GetFile().GetHeader().GetDataSetTransferSyntax());
}

} // namespace

std::ifstream abrir_arquivo_dicom(const std::string& caminho)
{
    std::error_code erro;
    if (!std::filesystem::is_regular_file(caminho, erro))
        throw erro_leitura("o arquivo não existe ou não é um arquivo comum");
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo) throw erro_leitura("não foi possível abrir o arquivo");
    return arquivo;
}

exame_lido decodificar(std::istream& entrada)
{
    desviar_mensagens_gdcm();
    leitor_de_imagem leitor;
    leitor.SetStream(entrada);
    if (!leitor.Read()) explicar_falha(leitor, entrada);

    if (avisos_gdcm().str().find("Incomplete Pixel Data") != std::string::npos)
        throw erro_leitura("os dados de pixel estão incompletos (arquivo truncado)");

    exame_lido exame;
    exame.ds = ler_elementos(leitor.GetFile());
    exame.pixels = decodificar_pixels(leitor.GetImage(), leitor.GetFile().GetDataSet());
    return exame;
}

exame_lido decodificar_arquivo(const std::string& caminho)
{
    std::ifstream arquivo = abrir_arquivo_dicom(caminho);
    return decodificar(arquivo);
}

} // namespace mirevo
