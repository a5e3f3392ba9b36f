import Vynora.App

RoundedImage {
    objectName: "startupSplash"
    width: 100
    height: 100
    radius: 20
    source: "qrc:/assets/images/app_icon.jpg"
}
