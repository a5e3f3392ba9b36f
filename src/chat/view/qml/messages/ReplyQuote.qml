import QtQuick
import Vynora.Ui
import Vynora.Shared
import Vynora.Chat

// The quote of the replied-to message at the top of a bubble; a tap jumps to it.
Item {
    id: quote

    // {eventId, senderName, text, imageLike, source}
    property var replyTo: null
    property real maximumWidth: 0

    signal tapped(string eventId)

    readonly property bool imageLike: !!replyTo && !!replyTo.imageLike

    objectName: "replyQuote"
    implicitWidth: Math.min(content.implicitWidth + BubbleMetrics.quoteBar + 2 * BubbleMetrics.quotePad,
                            maximumWidth > 0 ? maximumWidth : content.implicitWidth + BubbleMetrics.quoteBar + 2 * BubbleMetrics.quotePad)
    implicitHeight: content.implicitHeight + 2 * BubbleMetrics.quotePad
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: BubbleMetrics.quoteRadius
        color: Theme.cardBackground
        opacity: BubbleMetrics.quoteBackgroundOpacity
    }

    Rectangle {
        width: BubbleMetrics.quoteBar
        height: parent.height
        radius: BubbleMetrics.quoteBar / 2
        color: Theme.primary
    }

    Row {
        id: content
        x: BubbleMetrics.quoteBar + BubbleMetrics.quotePad
        y: BubbleMetrics.quotePad
        spacing: BubbleMetrics.quotePad

        MessageThumbnail {
            visible: quote.imageLike
            eventId: quote.replyTo ? String(quote.replyTo.eventId || "") : ""
            source: quote.replyTo ? String(quote.replyTo.source || "") : ""
        }

        Column {
            readonly property real textMaximum: quote.maximumWidth > 0
                    ? quote.maximumWidth - content.x - BubbleMetrics.quotePad
                      - (quote.imageLike ? BubbleMetrics.thumbnail + content.spacing : 0)
                    : 0

            Text {
                objectName: "replyQuoteSender"
                width: parent.textMaximum > 0 ? Math.min(implicitWidth, parent.textMaximum) : implicitWidth
                text: quote.replyTo ? String(quote.replyTo.senderName || "") : ""
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: Theme.textSmall
                color: Theme.primary
                elide: Text.ElideRight
            }

            Text {
                objectName: "replyQuoteText"
                width: parent.textMaximum > 0 ? Math.min(implicitWidth, parent.textMaximum) : implicitWidth
                text: quote.imageLike ? I18n.pick({"de": "Bild", "en": "Image", "nl": "Afbeelding", "fr": "Image", "es": "Imagen", "it": "Immagine", "pt": "Imagem"})
                                      : (quote.replyTo ? String(quote.replyTo.text || "") : "")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: BubbleMetrics.quoteLines
                elide: Text.ElideRight
            }
        }
    }

    TapHandler {
        onTapped: quote.tapped(quote.replyTo ? String(quote.replyTo.eventId || "") : "")
    }
}
