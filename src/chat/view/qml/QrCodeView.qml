import Vynora.Shared
import Vynora.Chat
import Vynora.Elements

// A QR code of a contact or invitation link, in the given colour, or white on a dark theme and
// black on a light one.
QrCodeItem {
    id: view

    // A colour of the caller's, or null for the theme's choice.
    property var preferredColour: null

    objectName: "qrCodeView"
    implicitWidth: Theme.qrSize
    implicitHeight: Theme.qrSize
    colour: view.preferredColour ? view.preferredColour
                                 : (ChatIndicators.isDark(Theme.background) ? Theme.qrOnDark : Theme.qrOnLight)
}
