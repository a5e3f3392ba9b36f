import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Accounts
import Vynora.AccountScreens
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// The second factor at sign-in: the six digits of the authenticator app; busy flag and error
// text are the sign-in controller's. Never navigates by itself: a successful sign-in leaves
// through the router, the back arrow returns to the form.
Page {
    id: page

    objectName: "totpCodeScreen"

    signal backRequested

    readonly property SignInController controller: SignInScreens.controller
    readonly property TotpCodeEntry entry: SignInScreens.totpEntry(page)

    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "totpBack"
                onClicked: page.backRequested()
                contentItem: MaterialIcon {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    codePoint: 0xE5C4
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textPrimary
                }
            }
            Label {
                Layout.fillWidth: true
                text: I18n.pick({
                        "de": "Zwei-Faktor-Authentifizierung",
                        "en": "Two-Factor Authentication",
                        "nl": "Tweestapsverificatie",
                        "fr": "Authentification à deux facteurs",
                        "es": "Autenticación de dos factores",
                        "it": "Autenticazione a due fattori",
                        "pt": "Autenticação de dois fatores"
                    })
                color: Theme.textPrimary
                font.pixelSize: Theme.textLarge
                elide: Text.ElideRight
            }
        }
    }

    Keys.onEscapePressed: page.backRequested()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingPage, Theme.readableWidth)
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            codePoint: 0xE32A
            font.pixelSize: Theme.iconHuge
            color: Theme.primary
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: I18n.pick({
                    "de": "Code eingeben",
                    "en": "Enter Code",
                    "nl": "Code invoeren",
                    "fr": "Saisir le code",
                    "es": "Introducir código",
                    "it": "Inserisci codice",
                    "pt": "Introduzir código"
                })
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.Bold
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: I18n.pick({
                    "de": "Gib den 6-stelligen Code aus deiner Authenticator-App ein.",
                    "en": "Enter the 6-digit code from your authenticator app.",
                    "nl": "Voer de 6-cijferige code uit je authenticator-app in.",
                    "fr": "Saisis le code à 6 chiffres de ton application d’authentification.",
                    "es": "Introduce el código de 6 dígitos de tu app de autenticación.",
                    "it": "Inserisci il codice a 6 cifre della tua app di autenticazione.",
                    "pt": "Introduza o código de 6 dígitos da sua app de autenticação."
                })
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        TextField {
            id: codeField
            objectName: "totpCodeField"
            Layout.fillWidth: true
            focus: true
            horizontalAlignment: Text.AlignHCenter
            placeholderText: "000000"
            font.pixelSize: Theme.textHeadline
            font.letterSpacing: Theme.spacingSmall
            text: page.entry.code
            // The entry keeps only the digits; the field shows what it kept.
            onTextEdited: {
                page.entry.code = text;
                if (text !== page.entry.code)
                    text = page.entry.code;
            }
            onAccepted: page.entry.submit()
            Component.onCompleted: forceActiveFocus()
        }
        SignInErrorBox {
            objectName: "totpErrorBox"
            Layout.fillWidth: true
            text: I18n.t(page.controller.errorText)
        }
        Button {
            objectName: "totpSubmit"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.buttonHeight
            highlighted: true
            enabled: !page.controller.busy
            text: page.controller.busy ? "" : I18n.pick({
                    "de": "Code bestätigen",
                    "en": "Verify Code",
                    "nl": "Code bevestigen",
                    "fr": "Vérifier le code",
                    "es": "Verificar código",
                    "it": "Verifica codice",
                    "pt": "Verificar código"
                })
            onClicked: page.entry.submit()
            BusyIndicator {
                anchors.centerIn: parent
                height: Theme.iconSmall
                width: Theme.iconSmall
                running: page.controller.busy
                visible: running
            }
        }
    }
}
