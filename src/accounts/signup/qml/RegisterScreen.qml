import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.SignUp

// "/register": the form over its controller; once the server took the account the
// recovery-code screen lies on top, and this one stays below it untouched.
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags ("disable type" on those lines).
Item {
    id: screen

    readonly property RegisterScreenController controller: RegisterScreenController {}

    objectName: "registerScreen"

    Component.onCompleted: screen.controller.start()

    FontLoader {
        id: iconFont
        source: MaterialIcons.fontSource
    }

    Page {
        id: form
        anchors.fill: parent

        header: ToolBar {
            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "registerBack"
                    text: MaterialIcons.glyph(0xe5c4)
                    font.family: iconFont.font.family
                    font.pixelSize: Theme.iconMedium
                    onClicked: Navigation.back()
                }
                Label {
                    objectName: "registerTitle"
                    Layout.fillWidth: true
                    text: I18n.pick({"de": "Konto erstellen", "en": "Create account", "nl": "Account aanmaken",
                                     "fr": "Créer un compte", "es": "Crear cuenta", "it": "Crea account",
                                     "pt": "Criar conta"})
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textTitle
                    elide: Text.ElideRight
                }
            }
        }

        BusyIndicator {
            objectName: "registerStarting"
            anchors.centerIn: parent
            visible: !screen.controller.started
            running: visible
        }

        ScrollView {
            id: scroll
            objectName: "registerForm"
            anchors.fill: parent
            visible: screen.controller.started
            contentWidth: availableWidth

            ColumnLayout {
                width: Math.min(scroll.availableWidth - 2 * Theme.spacingPage, Theme.readableWidth)
                x: (scroll.availableWidth - width) / 2
                spacing: Theme.spacingLarge

                Label {
                    Layout.topMargin: Theme.spacingPage
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    text: MaterialIcons.glyph(0xe7fe)
                    textFormat: Text.PlainText
                    font.family: iconFont.font.family
                    font.pixelSize: Theme.iconHuge
                    color: Theme.primary
                }

                FormField {
                    id: userName
                    objectName: "registerUserName"
                    Layout.fillWidth: true
                    icon: 0xe7fd
                    label: I18n.pick({"de": "Benutzername", "en": "Username", "nl": "Gebruikersnaam",
                                      "fr": "Nom d’utilisateur", "es": "Nombre de usuario", "it": "Nome utente",
                                      "pt": "Nome de utilizador"})
                    error: screen.controller.userNameError
                    onTextChanged: screen.controller.userName = text
                    onAccepted: screen.controller.submit()
                }
                FormField {
                    objectName: "registerInviteCode"
                    Layout.fillWidth: true
                    visible: screen.controller.inviteRequired
                    icon: 0xe0da
                    label: I18n.t("Einladungs-Code")
                    capitals: true
                    error: screen.controller.inviteCodeError
                    onTextChanged: screen.controller.inviteCode = text
                    onAccepted: screen.controller.submit()
                }
                FormField {
                    objectName: "registerPassword"
                    Layout.fillWidth: true
                    icon: 0xe897
                    label: I18n.pick({"de": "Passwort", "en": "Password", "nl": "Wachtwoord", "fr": "Mot de passe",
                                      "es": "Contraseña", "it": "Password", "pt": "Palavra-passe"})
                    eyeButton: true
                    concealed: screen.controller.passwordHidden
                    error: screen.controller.passwordError
                    onTextChanged: screen.controller.password = text
                    onEyeClicked: screen.controller.togglePasswordHidden()
                    onAccepted: screen.controller.submit()
                }
                Label {
                    objectName: "registerPasswordHint"
                    Layout.fillWidth: true
                    text: I18n.pick({"de": "Mind. 8 Zeichen, mit Groß-, Kleinbuchstabe und Ziffer",
                                     "en": "Min. 8 characters, with upper-, lowercase and a digit",
                                     "nl": "Min. 8 tekens, met hoofdletter, kleine letter en cijfer",
                                     "fr": "Min. 8 caractères, avec majuscule, minuscule et chiffre",
                                     "es": "Mín. 8 caracteres, con mayúscula, minúscula y un dígito",
                                     "it": "Min. 8 caratteri, con maiuscola, minuscola e una cifra",
                                     "pt": "Mín. 8 caracteres, com maiúscula, minúscula e um dígito"})
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
                FormField {
                    objectName: "registerConfirmation"
                    Layout.fillWidth: true
                    icon: 0xe897
                    label: I18n.pick({"de": "Passwort bestätigen", "en": "Confirm password",
                                      "nl": "Wachtwoord bevestigen", "fr": "Confirmer le mot de passe",
                                      "es": "Confirmar contraseña", "it": "Conferma password",
                                      "pt": "Confirmar palavra-passe"})
                    eyeButton: true
                    concealed: screen.controller.confirmationHidden
                    error: screen.controller.confirmationError
                    onTextChanged: screen.controller.confirmation = text
                    onEyeClicked: screen.controller.toggleConfirmationHidden()
                    onAccepted: screen.controller.submit()
                }

                BusyIndicator {
                    objectName: "registerChallengeLoading"
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    visible: screen.controller.challengeLoading
                    running: visible
                }
                Rectangle {
                    objectName: "registerPasskeyInfo"
                    Layout.fillWidth: true
                    visible: !screen.controller.challengeLoading && !screen.controller.challengeFailed
                             && screen.controller.challengeHeld
                    implicitHeight: infoRow.implicitHeight + 2 * Theme.spacingLarge
                    radius: Theme.radiusLarge
                    color: Qt.alpha(Theme.primary, Theme.tintOpacity)

                    RowLayout {
                        id: infoRow
                        anchors.fill: parent
                        anchors.margins: Theme.spacingLarge
                        spacing: Theme.spacingMedium
                        Label {
                            Layout.alignment: Qt.AlignTop // qmllint disable type
                            text: MaterialIcons.glyph(0xe90d)
                            textFormat: Text.PlainText
                            font.family: iconFont.font.family
                            font.pixelSize: Theme.iconMedium
                            color: Theme.primary
                        }
                        Label {
                            objectName: "registerPasskeyInfoText"
                            Layout.fillWidth: true
                            text: I18n.pick({
                                "de": "Beim Registrieren erstellt dein Gerät einen Sicherheitsschlüssel (Passkey) per Face ID, Fingerabdruck oder Geräte-PIN. Damit bestätigst du, dass du echt bist. Deine biometrischen Daten verlassen das Gerät nie – übertragen wird nur ein anonymer Anmelde-Schlüssel.",
                                "en": "When you register, your device creates a security key (passkey) using Face ID, fingerprint or device PIN. This confirms you are real. Your biometric data never leaves the device – only an anonymous login key is transmitted.",
                                "nl": "Bij het registreren maakt je apparaat een beveiligingssleutel (passkey) aan via Face ID, vingerafdruk of apparaat-pincode. Daarmee bevestig je dat je echt bent. Je biometrische gegevens verlaten het apparaat nooit – alleen een anonieme inlogsleutel wordt verzonden.",
                                "fr": "Lors de l’inscription, ton appareil crée une clé de sécurité (passkey) via Face ID, empreinte digitale ou code PIN de l’appareil. Tu confirmes ainsi que tu es une vraie personne. Tes données biométriques ne quittent jamais l’appareil – seule une clé de connexion anonyme est transmise.",
                                "es": "Al registrarte, tu dispositivo crea una clave de seguridad (passkey) con Face ID, huella dactilar o el PIN del dispositivo. Así confirmas que eres real. Tus datos biométricos nunca salen del dispositivo – solo se transmite una clave de acceso anónima.",
                                "it": "Durante la registrazione il tuo dispositivo crea una chiave di sicurezza (passkey) tramite Face ID, impronta digitale o PIN del dispositivo. Così confermi di essere una persona reale. I tuoi dati biometrici non lasciano mai il dispositivo – viene trasmessa solo una chiave di accesso anonima.",
                                "pt": "Ao registar-se, o seu dispositivo cria uma chave de segurança (passkey) com Face ID, impressão digital ou PIN do dispositivo. Assim confirma que é real. Os seus dados biométricos nunca saem do dispositivo – só é transmitida uma chave de acesso anónima."})
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.textBody
                        }
                    }
                }
                ColumnLayout {
                    objectName: "registerChallengeFailure"
                    Layout.fillWidth: true
                    visible: !screen.controller.challengeLoading
                             && (screen.controller.challengeFailed || !screen.controller.challengeHeld)
                    Label {
                        objectName: "registerChallengeFailureText"
                        Layout.fillWidth: true
                        text: I18n.t(screen.controller.challengeFailureText)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.error
                        font.pixelSize: Theme.textBody
                    }
                    Button {
                        objectName: "registerChallengeRetry"
                        flat: true
                        text: I18n.pick({"de": "Erneut versuchen", "en": "Retry", "nl": "Opnieuw proberen",
                                         "fr": "Réessayer", "es": "Reintentar", "it": "Riprova",
                                         "pt": "Tentar novamente"})
                        onClicked: screen.controller.loadChallenge()
                    }
                }

                // The honeypot: laid out, never painted, out of the tab chain and under a pointer
                // shield, so only a machine filling every field writes into it.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: honeypot.implicitHeight
                    Accessible.ignored: true

                    TextField {
                        id: honeypot
                        objectName: "registerHoneypot"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        opacity: 0
                        placeholderText: "Email"
                        activeFocusOnPress: false
                        activeFocusOnTab: false
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase // qmllint disable
                        onTextChanged: screen.controller.honeypot = text
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.AllButtons // qmllint disable
                    }
                }

                ErrorBox {
                    objectName: "registerError"
                    Layout.fillWidth: true
                    visible: screen.controller.errorText !== ""
                    text: I18n.t(screen.controller.errorText)
                }

                Button {
                    objectName: "registerSubmit"
                    Layout.fillWidth: true
                    Layout.bottomMargin: Theme.spacingPage
                    highlighted: true
                    enabled: screen.controller.canRegister
                    text: screen.controller.busy ? "" : I18n.pick({"de": "Registrieren", "en": "Register",
                                                                   "nl": "Registreren", "fr": "S’inscrire",
                                                                   "es": "Registrarse", "it": "Registrati",
                                                                   "pt": "Registar"})
                    onClicked: screen.controller.submit()

                    BusyIndicator {
                        anchors.centerIn: parent
                        height: parent.height * 0.6
                        width: height
                        visible: screen.controller.busy
                        running: visible
                    }
                }
            }
        }
    }

    Loader {
        objectName: "registerRecoveryCode"
        anchors.fill: parent
        active: screen.controller.recoveryScreen !== null
        sourceComponent: RecoveryCodeScreen {
            controller: screen.controller.recoveryScreen // qmllint disable unqualified
        }
    }
}
