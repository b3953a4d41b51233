// The figure commands: the export's dialog in front of figWriteFile, and the reading guide.
#include "commands/figure.h"

#include <string>

#include "commands/export.h"
#include "display/export.h"
#include "display/figure.h"
#include "display/message.h"
#include "display/workload.h"

namespace {

// Used only when the figure could not be made for the clipboard. The too-large case takes the text
// shared with the file export, so both commands word it alike.
const char* const kMsgFigureNotCopied = "Não foi possível copiar a figura.";

// The guide has its own title because it is no error, unlike the boxes under kMsgErrorTitle. Its
// text is fixed: the nine bands, the ten levels and the accepted ranges are written out by hand
// and do not follow a change elsewhere. Its 10:1 rectangle can be checked: det J is constant, so
// min/max is 1; the angles are right, so the scaled Jacobian is 1; the inverse condition number is
// 2·10/(10² + 1²) = 20/101, about 0.198.
const char* const kHowToReadTitle = "Zemlo: Como ler a figura";

// The words are those of the legend and the readout line (display/legend.cpp,
// display/readout.cpp), so that each can be found in the picture.
const char* const kHowToReadText =
    "\n"
    "As cores. O elemento é pintado em nove faixas de cor, do azul (menor det J) ao "
    "vermelho (maior det J). A legenda, à direita, mostra as nove cores numa barra, o azul "
    "embaixo, com o valor de det J em cada um dos dez níveis que separam as faixas. Na "
    "escala do elemento (a de início) os níveis vão do menor ao maior det J dos pontos da "
    "grade, e as cores não dizem o sinal. Na escala centrada em zero os níveis são "
    "simétricos em torno de zero: a faixa do meio (verde) contém o zero, as quatro de baixo "
    "são det J negativo e as quatro de cima, positivo. Na escala fixa os níveis vão do "
    "mínimo ao máximo escolhidos, em passos redondos (de 5 em 5 de -20 a 20, por exemplo) "
    "quando eles cabem, e valores além deles ficam com a cor da faixa da ponta. Um "
    "det J constante aparece como uma só cor, com seu valor e a palavra \"constante\".\n"
    "\n"
    "O zero. Quando det J muda de sinal dentro do elemento, uma marca preta e branca com "
    "\"0\" na legenda mostra onde fica o zero entre os níveis.\n"
    "\n"
    "A linha de leitura, embaixo:\n"
    "• certificado a a b: um intervalo que contém todos os valores de det J sobre todo o "
    "elemento, não só nos pontos da grade; um det J negativo entre os pontos da grade "
    "aparece aqui.\n"
    "• amostras a a b: o menor e o maior det J somente nos pontos da grade de n × n "
    "células.\n"
    "• mín/máx: a razão entre o menor e o maior det J certificados. Vale 1 quando det J é "
    "constante (qualquer T3, qualquer paralelogramo), fica abaixo de 1 quanto mais det J "
    "varia, é negativa quando det J muda de sinal e aparece como \"—\" quando o maior det J "
    "não é positivo.\n"
    "• JE mín, ICN mín: os menores valores certificados, sobre todo o elemento, do jacobiano "
    "escalado (o seno do ângulo entre as tangentes, medido contra o quadrado ou o triângulo "
    "equilátero) e do inverso do número de condição: 1 na forma ideal, 0 onde o elemento "
    "degenera, negativos onde ele se inverte; \"(aceitável)\" ou \"(fora do intervalo "
    "aceitável)\" pelos intervalos de uso corrente (JE de 0.3 a 1 em quadriláteros e de 0.5 a "
    "1 em triângulos, ICN a partir de 0.25 e de 1/1.3). Um retângulo 10:1 tem mín/máx = 1 e "
    "JE mín 1, mas ICN mín 0.198.\n"
    "\n"
    "Os vereditos:\n"
    "• válido: det J > 0 em todo o elemento (o limite inferior certificado é positivo).\n"
    "• inválido: det J < 0 comprovado em parte do elemento, não em todo ele; a linha fica "
    "vermelha.\n"
    "• horário: det J < 0 comprovado em todo o elemento: os nós estão numerados no sentido "
    "horário (ou o elemento é uma imagem espelhada); \"Inverter a numeração\" o torna válido. "
    "A linha fica vermelha.\n"
    "• degenerado: nenhum sinal comprovado, e o menor det J é zero dentro do arredondamento: "
    "det J = 0 em algum ponto.\n"
    "• indeterminado: a busca atingiu o limite de refinamento antes de decidir o sinal de "
    "det J; a linha diz \"(limite de refinamento atingido)\".\n"
    "\n"
    "Com Vista → Pontos de integração, cada ponto da regra tem uma marca: centro verde onde "
    "det J > 0, centro vermelho maior com miolo preto onde det J ≤ 0; a linha diz o que "
    "concluiria um programa que só verifica det J nesses pontos.\n";

// The figure exported last, proposed again by the next figure. Owned here.
std::string figFileName;

}  // namespace

// Works without a file dialog and so does not pass through cmdExportWith; it sorts the result of
// figCopy itself, using the same kExp codes. There is no check for an element here, so that case
// is left to figCopy.
int drvCopyFigure(gui::Handle) {
    switch (figCopy()) {
        case kExpTooLarge: gui::message(kMsgErrorTitle, kWklMsgPictureTooLarge); break;
        case kExpNotMade: gui::message(kMsgErrorTitle, kMsgFigureNotCopied); break;
        // Results other than the two failures above open no box, a successful copy among them. A
        // new failure code from figCopy would go unnoticed until it has a case here.
        default: break;
    }
    return gui::kDefault;
}

// The check for an element, the dialog, the remembered path and the messages all come from
// cmdExportWith; this action supplies only what differs: the title, the remembered name and the
// writer.
int drvExportFigure(gui::Handle) {
    // figFileName is separate from the name drvExport keeps, so exporting a figure does not change
    // the file proposed for the picture. It is passed by reference and updated inside the call.
    // figWriteFile has to answer with the kExp codes that cmdExportWith sorts.
    cmdExportWith("Zemlo: Exportar figura", figFileName, figWriteFile);
    return gui::kDefault;
}

// Reads neither the element nor the view, so the guide opens the same with or without an element,
// and also during a drag.
int drvHowToRead(gui::Handle) {
    gui::message(kHowToReadTitle, kHowToReadText);
    return gui::kDefault;
}
