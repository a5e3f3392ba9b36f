import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Accounts
import Vynora.AccountScreens
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// "/login": the passkey first, the password on request, Google and Apple where the server offers
// them, the device-limit notice, and the ways to an account and to a new password. The second
// factor and the user-name choice of a new external user open above the form.
Page {
    id: screen

    objectName: "loginScreen"

    readonly property SignInController controller: SignInScreens.controller
    // This visit's state, owned by the screen.
    readonly property LoginScreenState login: SignInScreens.loginScreen(screen)

    background: Rectangle {
        color: Theme.background
    }

    Component.onCompleted: {
        screen.login.totpStepNeeded.connect(screen.openTotpStep);
        screen.login.signUpNeeded.connect(screen.openSignUp);
        screen.login.open();
    }

    function openTotpStep() {
        const page = flow.push(totpPage);
        page.backRequested.connect(() => flow.pop());
    }

    function openSignUp(apple: bool, session: string) {
        const page = flow.push(userNamePage, {
                "apple": apple,
                "session": session
            });
        page.closed.connect(closedApple => {
                screen.login.signUpClosed(closedApple);
                flow.pop();
            });
        // The new account's code goes on top; the choice below keeps it until the app opens.
        page.choice.recoveryScreenReady.connect(recoveryScreen => {
                flow.push("qrc:/Vynora/SignUp/qml/RecoveryCodeScreen.qml", {
                        "controller": recoveryScreen
                    });
            });
    }

    Component {
        id: totpPage
        TotpCodeScreen {}
    }

    Component {
        id: userNamePage
        ChooseUserNameScreen {}
    }

    StackView {
        id: flow
        objectName: "signInFlow"
        anchors.fill: parent
        initialItem: scroller

        ScrollView {
            id: scroller
            objectName: "loginForm"
            contentWidth: availableWidth

            ColumnLayout {
                width: Math.min(scroller.availableWidth, Theme.readableWidth)
                x: (scroller.availableWidth - width) / 2
                spacing: Theme.spacingMedium

                Item {
                    Layout.preferredHeight: Theme.spacingPage
                }
                RoundedImage {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    Layout.preferredWidth: Theme.logoSize
                    Layout.preferredHeight: Theme.logoSize
                    radius: Theme.radiusLarge
                    source: "qrc:/assets/images/app_icon.jpg"
                }
                Label {
                    objectName: "loginTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "Vynora"
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBrand
                    font.weight: Font.Bold
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "secure, EU based messenger"
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textBody
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingPage
                    Layout.rightMargin: Theme.spacingPage
                    spacing: Theme.spacingMedium

                    TextField {
                        id: userNameField
                        objectName: "userNameField"
                        Layout.fillWidth: true
                        focus: true
                        placeholderText: I18n.pick({
                                "de": "Benutzername",
                                "en": "Username",
                                "nl": "Gebruikersnaam",
                                "fr": "Nom d’utilisateur",
                                "es": "Nombre de usuario",
                                "it": "Nome utente",
                                "pt": "Nome de utilizador"
                            })
                        text: screen.login.userName
                        onTextEdited: screen.login.userName = text
                        onAccepted: {
                            if (screen.login.passwordFormOpen)
                                passwordField.forceActiveFocus();
                            else
                                screen.login.pressPasskey();
                        }
                    }
                    Label {
                        objectName: "userNameError"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: I18n.t(screen.login.userNameError)
                        color: Theme.error
                        font.pixelSize: Theme.textSmall
                    }

                    Button {
                        objectName: "passkeyButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.buttonHeight
                        highlighted: true
                        enabled: !screen.controller.busy && !screen.login.passkeyBusy
                        text: I18n.pick({
                                "de": "Mit Passkey anmelden",
                                "en": "Sign in with passkey",
                                "nl": "Inloggen met passkey",
                                "fr": "Se connecter avec une passkey",
                                "es": "Iniciar sesión con passkey",
                                "it": "Accedi con passkey",
                                "pt": "Iniciar sessão com passkey"
                            })
                        onClicked: screen.login.pressPasskey()
                        BusyIndicator {
                            objectName: "passkeyProgress"
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.spacingMedium
                            height: Theme.progressSmall
                            width: Theme.progressSmall
                            running: screen.login.passkeyBusy
                            visible: running
                        }
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.spacingMedium
                            visible: !screen.login.passkeyBusy
                            codePoint: 0xE90D
                            font.pixelSize: Theme.iconSmall
                            color: Theme.textPrimary
                        }
                    }

                    SignInErrorBox {
                        objectName: "passkeyErrorBox"
                        Layout.fillWidth: true
                        text: I18n.t(screen.login.errorText)
                    }

                    Button {
                        objectName: "passwordModeButton"
                        Layout.fillWidth: true
                        visible: !screen.login.passwordFormOpen
                        flat: true
                        enabled: !screen.controller.busy
                        text: I18n.pick({
                                "de": "Mit Passwort anmelden",
                                "en": "Sign in with password",
                                "nl": "Inloggen met wachtwoord",
                                "fr": "Se connecter avec un mot de passe",
                                "es": "Iniciar sesión con contraseña",
                                "it": "Accedi con password",
                                "pt": "Iniciar sessão com palavra-passe"
                            })
                        onClicked: {
                            screen.login.openPasswordForm();
                            passwordField.forceActiveFocus();
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        visible: screen.login.passwordFormOpen
                        spacing: Theme.spacingSmall

                        TextField {
                            id: passwordField
                            objectName: "passwordField"
                            Layout.fillWidth: true
                            placeholderText: I18n.pick({
                                    "de": "Passwort",
                                    "en": "Password",
                                    "nl": "Wachtwoord",
                                    "fr": "Mot de passe",
                                    "es": "Contraseña",
                                    "it": "Password",
                                    "pt": "Palavra-passe"
                                })
                            echoMode: screen.login.obscurePassword ? TextInput.Password : TextInput.Normal
                            text: screen.login.password
                            onTextEdited: screen.login.password = text
                            onAccepted: screen.login.pressPassword()
                        }
                        ToolButton {
                            objectName: "passwordEye"
                            onClicked: screen.login.toggleObscurePassword()
                            contentItem: MaterialIcon {
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                codePoint: screen.login.obscurePassword ? 0xE8F4 : 0xE8F5
                                font.pixelSize: Theme.iconSmall
                                color: Theme.textSecondary
                            }
                        }
                    }
                    Label {
                        objectName: "passwordError"
                        Layout.fillWidth: true
                        visible: screen.login.passwordFormOpen && text.length > 0
                        text: I18n.t(screen.login.passwordError)
                        color: Theme.error
                        font.pixelSize: Theme.textSmall
                    }
                    Button {
                        objectName: "signInButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.buttonHeight
                        visible: screen.login.passwordFormOpen
                        highlighted: true
                        enabled: !screen.controller.busy
                        text: screen.controller.busy ? "" : I18n.pick({
                                "de": "Anmelden",
                                "en": "Sign in",
                                "nl": "Inloggen",
                                "fr": "Se connecter",
                                "es": "Iniciar sesión",
                                "it": "Accedi",
                                "pt": "Iniciar sessão"
                            })
                        onClicked: screen.login.pressPassword()
                        BusyIndicator {
                            objectName: "signInProgress"
                            anchors.centerIn: parent
                            height: Theme.progressMedium
                            width: Theme.progressMedium
                            Material.accent: Theme.textPrimary
                            running: screen.controller.busy
                            visible: running
                        }
                    }

                    Label {
                        objectName: "signInLoadingChats"
                        Layout.fillWidth: true
                        visible: screen.controller.loadingChats
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: I18n.pick({
                                "de": "Chats werden geladen …",
                                "en": "Loading chats …",
                                "nl": "Chats worden geladen …",
                                "fr": "Chargement des discussions …",
                                "es": "Cargando chats …",
                                "it": "Caricamento delle chat …",
                                "pt": "A carregar conversas …"
                            })
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.spacingMedium
                        spacing: Theme.spacingMedium
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.textFaint
                        }
                        Label {
                            text: I18n.pick({
                                    "de": "oder",
                                    "en": "or",
                                    "nl": "of",
                                    "fr": "ou",
                                    "es": "o",
                                    "it": "oppure",
                                    "pt": "ou"
                                })
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.textFaint
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: I18n.pick({
                                "de": "Anmelden oder registrieren",
                                "en": "Sign in or register",
                                "nl": "Inloggen of registreren",
                                "fr": "Se connecter ou s’inscrire",
                                "es": "Inicia sesión o regístrate",
                                "it": "Accedi o registrati",
                                "pt": "Iniciar sessão ou registar-se"
                            })
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }

                    Button {
                        objectName: "googleButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.providerButtonHeight
                        visible: screen.login.googleAvailable
                        enabled: !screen.controller.busy && !screen.login.googleBusy && !screen.login.passkeyBusy
                        opacity: screen.login.googleBusy ? 0.5 : 1
                        text: I18n.pick({
                                "de": "Mit Google anmelden",
                                "en": "Sign in with Google",
                                "nl": "Inloggen met Google",
                                "fr": "Se connecter avec Google",
                                "es": "Iniciar sesión con Google",
                                "it": "Accedi con Google",
                                "pt": "Iniciar sessão com Google"
                            })
                        onClicked: screen.login.pressProvider(false)
                    }
                    BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter // qmllint disable type
                        objectName: "googleProgress"
                        Layout.preferredHeight: Theme.progressSmall
                        Layout.preferredWidth: Theme.progressSmall
                        running: screen.login.googleBusy
                        visible: running
                    }
                    SignInErrorBox {
                        objectName: "googleErrorBox"
                        Layout.fillWidth: true
                        text: screen.login.googleErrorText
                    }

                    // Apple's own button style: black, fixed size, its English label everywhere.
                    Button {
                        id: appleButton
                        objectName: "appleButton"
                        Layout.alignment: Qt.AlignHCenter // qmllint disable type
                        Layout.preferredWidth: Theme.appleButtonWidth
                        Layout.preferredHeight: Theme.providerButtonHeight
                        visible: screen.login.appleWebAvailable
                        enabled: !screen.controller.busy && !screen.login.appleBusy && !screen.login.passkeyBusy
                        text: "Sign in with Apple"
                        onClicked: screen.login.pressProvider(true)
                        // The style's insets would shrink the black face below its fixed size.
                        topInset: 0
                        bottomInset: 0
                        leftInset: 0
                        rightInset: 0
                        background: Rectangle {
                            objectName: "appleButtonBackground"
                            implicitWidth: Theme.appleButtonWidth
                            implicitHeight: Theme.providerButtonHeight
                            radius: Theme.radiusSmall
                            color: Theme.appleButton
                        }
                        contentItem: Label {
                            text: appleButton.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: Theme.appleButtonText
                            opacity: appleButton.enabled ? 1 : 0.5
                            font.pixelSize: Theme.textLarge
                            font.weight: Font.Medium
                        }
                    }
                    BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter // qmllint disable type
                        objectName: "appleProgress"
                        Layout.preferredHeight: Theme.progressSmall
                        Layout.preferredWidth: Theme.progressSmall
                        running: screen.login.appleBusy
                        visible: running
                    }
                    SignInErrorBox {
                        objectName: "appleErrorBox"
                        Layout.fillWidth: true
                        text: screen.login.appleErrorText
                    }

                    SignInErrorBox {
                        objectName: "deviceLimitNotice"
                        Layout.fillWidth: true
                        textSize: Theme.textBody
                        visible: screen.controller.deviceNeedsConfirmation
                        text: I18n.pick({
                                "de": "Gerätelimit erreicht. Entferne ein Gerät, um dich auf einem neuen anzumelden.",
                                "en": "Device limit reached. Remove a device to sign in on a new one.",
                                "nl": "Apparaatlimiet bereikt. Verwijder een apparaat om op een nieuw apparaat in te loggen.",
                                "fr": "Limite d’appareils atteinte. Supprime un appareil pour te connecter sur un nouveau.",
                                "es": "Límite de dispositivos alcanzado. Elimina un dispositivo para iniciar sesión en uno nuevo.",
                                "it": "Limite di dispositivi raggiunto. Rimuovi un dispositivo per accedere da uno nuovo.",
                                "pt": "Limite de dispositivos atingido. Remova um dispositivo para iniciar sessão num novo."
                            })
                    }
                    Button {
                        objectName: "manageDevicesButton"
                        Layout.fillWidth: true
                        visible: screen.controller.deviceNeedsConfirmation
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.spacingMedium
                            codePoint: 0xE1B1
                            font.pixelSize: Theme.iconSmall
                            color: Theme.textPrimary
                        }
                        text: I18n.pick({
                                "de": "Geräte verwalten",
                                "en": "Manage devices",
                                "nl": "Apparaten beheren",
                                "fr": "Gérer les appareils",
                                "es": "Gestionar dispositivos",
                                "it": "Gestisci dispositivi",
                                "pt": "Gerir dispositivos"
                            })
                        onClicked: Navigation.push("/security/devices")
                    }
                    SignInErrorBox {
                        objectName: "controllerErrorBox"
                        Layout.fillWidth: true
                        visible: !screen.controller.deviceNeedsConfirmation && text.length > 0
                        text: I18n.t(screen.controller.errorText)
                    }

                    Button {
                        objectName: "registerButton"
                        Layout.fillWidth: true
                        flat: true
                        enabled: !screen.controller.busy
                        text: I18n.pick({
                                "de": "Konto erstellen",
                                "en": "Create account",
                                "nl": "Account aanmaken",
                                "fr": "Créer un compte",
                                "es": "Crear cuenta",
                                "it": "Crea account",
                                "pt": "Criar conta"
                            })
                        onClicked: {
                            screen.login.prepareRegistration();
                            Navigation.push("/register");
                        }
                    }
                    Button {
                        objectName: "recoverButton"
                        Layout.fillWidth: true
                        flat: true
                        enabled: !screen.controller.busy
                        text: I18n.pick({
                                "de": "Passwort vergessen?",
                                "en": "Forgot password?",
                                "nl": "Wachtwoord vergeten?",
                                "fr": "Mot de passe oublié ?",
                                "es": "¿Olvidaste tu contraseña?",
                                "it": "Password dimenticata?",
                                "pt": "Esqueceu-se da palavra-passe?"
                            })
                        onClicked: Navigation.push("/recover")
                    }
                    Item {
                        Layout.preferredHeight: Theme.spacingPage
                    }
                }
            }
        }
    }
}
