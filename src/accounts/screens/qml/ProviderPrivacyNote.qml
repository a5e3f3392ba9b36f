import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.AccountScreens
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// What an external sign-in tells the provider: nothing but the sign-in itself.
Rectangle {
    id: note

    objectName: "providerPrivacyNote"
    radius: Theme.radiusSmall
    color: Theme.primaryTint
    implicitHeight: row.implicitHeight + 2 * Theme.spacingMedium

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingMedium

        MaterialIcon {
            objectName: "providerPrivacyIcon"
            Layout.alignment: Qt.AlignTop // qmllint disable type
            codePoint: 0xE88E
            font.pixelSize: Theme.iconSmall
            color: Theme.primary
        }
        Label {
            objectName: "providerPrivacyText"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: I18n.pick({
                    "de": "Aus der App werden keine Daten an den Anbieter übertragen – weder Nachrichten noch Kontakte oder deine Nutzung. Google bzw. Apple erfährt nur, dass du dich hier anmeldest.",
                    "en": "The app sends no data to the provider – no messages, contacts or usage. Google or Apple only learns that you sign in here.",
                    "nl": "De app stuurt geen gegevens naar de aanbieder – geen berichten, contacten of je gebruik. Google of Apple weet alleen dat je je hier aanmeldt.",
                    "fr": "L’application ne transmet aucune donnée au fournisseur – ni messages, ni contacts, ni ton utilisation. Google ou Apple apprend seulement que tu te connectes ici.",
                    "es": "La app no envía ningún dato al proveedor – ni mensajes, ni contactos, ni tu uso. Google o Apple solo sabe que inicias sesión aquí.",
                    "it": "L’app non trasmette alcun dato al fornitore – né messaggi, né contatti, né il tuo utilizzo. Google o Apple sa solo che accedi qui.",
                    "pt": "A app não envia dados ao fornecedor – nem mensagens, nem contactos, nem a tua utilização. A Google ou a Apple só fica a saber que inicias sessão aqui."
                })
            color: Theme.textPrimary
            font.pixelSize: Theme.textNote
        }
    }
}
