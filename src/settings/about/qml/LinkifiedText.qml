import QtQuick
import Vynora.Shared
import Vynora.About

// A paragraph whose web addresses, e-mail addresses and telephone numbers stand out in the
// primary colour; they are only highlighted, a tap does nothing.
TextEdit {
    id: paragraph

    property string source

    // Rich text carries the paragraph's line height, which a TextEdit has no property for.
    text: "<div style=\"line-height:" + Math.round(Theme.legalLineHeight * 100) + "%\">"
          + LegalLinks.linkified(paragraph.source, Theme.primary) + "</div>"
    textFormat: TextEdit.RichText
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    color: Theme.textPrimary
    font.pixelSize: Theme.legalBodyText
}
