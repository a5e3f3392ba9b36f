import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Accounts
import Vynora.AccountScreens
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// The user name of a new account after an external sign-in found none for that identity; on
// success the recovery-code screen takes this page's place.
Page {
    id: page

    objectName: "chooseUserNameScreen"

    required property bool apple
    required property string session

    signal closed(bool apple)

    readonly property UsernameChoiceScreenState choice: SignInScreens.usernameChoice(page, page.session)

    // Its size is what the view gives it; the scrolled column does not size the page.
    contentWidth: Theme.readableWidth

    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "userNameBack"
                onClicked: page.closed(page.apple)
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
                        "de": "Nutzernamen wählen",
                        "en": "Choose a username",
                        "nl": "Kies een gebruikersnaam",
                        "fr": "Choisis un nom d’utilisateur",
                        "es": "Elige un nombre de usuario",
                        "it": "Scegli un nome utente",
                        "pt": "Escolha um nome de utilizador"
                    })
                color: Theme.textPrimary
                font.pixelSize: Theme.textLarge
                elide: Text.ElideRight
            }
        }
    }

    Keys.onEscapePressed: page.closed(page.apple)

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroller.availableWidth - 2 * Theme.spacingPage, Theme.readableWidth)
            x: (scroller.availableWidth - width) / 2
            spacing: Theme.spacingMedium

            Item {
                Layout.preferredHeight: Theme.spacingPage
            }
            MaterialIcon {
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                codePoint: 0xE7FE
                font.pixelSize: Theme.iconHuge
                color: Theme.primary
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: I18n.pick({
                        "de": "Unter diesem Namen finden dich andere in der App. Er ist unabhängig von deinem Google-Konto und lässt sich später nicht mehr ändern.",
                        "en": "Others will find you under this name in the app. It is independent of your Google account and cannot be changed later.",
                        "nl": "Onder deze naam vinden anderen je in de app. Hij staat los van je Google-account en kan later niet meer worden gewijzigd.",
                        "fr": "Les autres te trouveront sous ce nom dans l’application. Il est indépendant de ton compte Google et ne peut plus être modifié ensuite.",
                        "es": "Con este nombre te encontrarán otros en la app. Es independiente de tu cuenta de Google y no se puede cambiar más tarde.",
                        "it": "Con questo nome gli altri ti troveranno nell’app. È indipendente dal tuo account Google e non potrà essere modificato in seguito.",
                        "pt": "Os outros vão encontrá-lo na app com este nome. É independente da sua conta Google e não pode ser alterado mais tarde."
                    })
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            ProviderPrivacyNote {
                Layout.fillWidth: true
            }
            TextField {
                objectName: "chosenUserNameField"
                Layout.fillWidth: true
                focus: true
                leftPadding: Theme.iconSmall + 2 * Theme.spacingMedium
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase // qmllint disable
                placeholderText: I18n.pick({
                        "de": "Benutzername",
                        "en": "Username",
                        "nl": "Gebruikersnaam",
                        "fr": "Nom d’utilisateur",
                        "es": "Nombre de usuario",
                        "it": "Nome utente",
                        "pt": "Nome de utilizador"
                    })
                text: page.choice.userName
                onTextEdited: page.choice.userName = text
                onAccepted: page.choice.submit()
                Component.onCompleted: forceActiveFocus()
                MaterialIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingMedium
                    anchors.verticalCenter: parent.verticalCenter
                    codePoint: 0xE7FD
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textSecondary
                }
            }
            Label {
                objectName: "chosenUserNameError"
                Layout.fillWidth: true
                visible: text.length > 0
                text: I18n.t(page.choice.fieldError)
                color: Theme.error
                font.pixelSize: Theme.textSmall
            }
            SignInErrorBox {
                objectName: "userNameErrorBox"
                Layout.fillWidth: true
                text: I18n.t(page.choice.errorText)
            }
            Button {
                objectName: "createAccountButton"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.buttonHeight
                highlighted: true
                enabled: !page.choice.busy
                text: page.choice.busy ? "" : I18n.pick({
                        "de": "Konto erstellen",
                        "en": "Create account",
                        "nl": "Account aanmaken",
                        "fr": "Créer un compte",
                        "es": "Crear cuenta",
                        "it": "Crea account",
                        "pt": "Criar conta"
                    })
                onClicked: page.choice.submit()
                BusyIndicator {
                    anchors.centerIn: parent
                    height: Theme.progressSmall
                    width: Theme.progressSmall
                    Material.accent: Theme.textPrimary
                    running: page.choice.busy
                    visible: running
                }
            }
        }
    }
}
