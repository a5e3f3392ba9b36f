import Vynora.App
import Vynora.Elements
import Vynora.Shared

RoundedImage {
    objectName: "startupSplash"
    width: Theme.logoSize
    height: Theme.logoSize
    radius: Theme.radiusLarge
    source: "qrc:/assets/images/app_icon.jpg"
}
